#pragma once
// The microphones and speakers that calls use. One object for the whole run: the call media of
// every line take their devices from it, so a device chosen here is used by every later call and
// switches the running ones. The user's choices last for the run and are stored nowhere.

#include "platform/state/state.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavu {

struct MediaDevice {
  QString id;
  QString kind;   // "audioinput" or "audiooutput"
  QString label;  // the name the sound system shows; may be empty
  bool operator==(const MediaDevice &) const = default;
};

class CallAudioDevices {
 public:
  virtual ~CallAudioDevices() = default;

  // The devices as the sound system lists them now. Throws std::exception with a readable text.
  virtual QCoro::Task<QList<MediaDevice>> enumerate() = 0;
  // Switches calls to the device; an empty id (or "default") is the system's default device.
  // Throws std::exception for a device that is not there.
  virtual QCoro::Task<void> selectInput(QString id) = 0;
  virtual QCoro::Task<void> selectOutput(QString id) = 0;

  // The user's choice of each kind for the run; none: the system default.
  std::optional<QString> chosenInput;
  std::optional<QString> chosenOutput;
};

// The run's one CallAudioDevices: the call media's own devices where the program carries call
// media, else one that lists nothing and switches nothing.
CallAudioDevices &callAudioDevices();

// callAudioDevices() in the program; tests override it.
extern const state::Provider<CallAudioDevices *> callAudioDevicesProvider;

}  // namespace tavu

Q_DECLARE_METATYPE(tavu::MediaDevice)
