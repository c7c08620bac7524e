#pragma once
// Entry points whose work belongs to other flavours than the desktop build; here they give fixed
// answers, so their callers follow the desktop path.

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavu {

// False in the desktop build: the program is no Mac app.
bool isMacApp();

// Whether only chat stays connected in the background: never on the desktop, so the SIP lines
// are started.
struct KeepConnectedController {
  static QCoro::Task<bool> chatOnly();
};

// The push token and its companion value; nothing sets them in this build.
struct PushToken {
  static std::optional<QString> token();
  static std::optional<QString> companion();
  static void reset();
};

// The platform's own name for this device: none here, so sign-in falls back to the host name.
struct PhoneService {
  static QCoro::Task<std::optional<QString>> deviceName();
};

// The Mac flavour's self-updater: does nothing unless isMacApp().
struct MacUpdater {
  static void start();
};

}  // namespace tavu
