#pragma once
// A system call screen for tests: it keeps what it was asked to show, mark and end, and lets the
// test press the system screen's buttons.

#include "platform/call_screen/system_call_screen.h"

#include <QList>
#include <QStringList>

namespace tavu::platform::testing {

class FakeSystemCallScreen final : public SystemCallScreen {
  Q_OBJECT
 public:
  using SystemCallScreen::SystemCallScreen;

  void showIncoming(const CallScreenRequest &call) override { incoming.append(call); }
  void showMissed(const CallScreenRequest &notice) override { missed.append(notice); }
  void markConnected(const QString &id) override { connected.append(id); }
  void end(const QString &id) override { ended.append(id); }

  void press(CallScreenEvent::Kind kind, const QString &id) { emit event({kind, id}); }

  QList<CallScreenRequest> incoming;
  QList<CallScreenRequest> missed;
  QStringList connected;
  QStringList ended;
};

}  // namespace tavu::platform::testing
