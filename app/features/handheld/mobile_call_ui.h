#pragma once
// The bridge between the current call of the line engine and the handheld system's own call
// screen: a call that rings while the app is in the background is raised on the system's
// incoming-call screen, answered or declined there, marked connected once it leaves the ringing
// phase and ended with it; one that rang out unanswered (and that no colleague answered) leaves a
// missed-call notice whose call-back dials the number on the line it came in on. A call that rings
// in the foreground rings in the app instead and never reaches the system screen.
//
// Only the handheld flavour makes it, while a session exists (keepHandheldCallsAlive); the
// desktop program never does.

#include "core/sip/call_info.h"
#include "platform/call_screen/system_call_screen.h"
#include "platform/state/state.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tavu {

// The handheld platform's own steps around the system call screen; empty where there is none.
struct HandheldCallSteps {
  std::function<void()> callChanged;                        // every change of the call, each end
  std::function<void(const QString &ringtoneAsset)> ring;   // ringing in the app's foreground
  std::function<void()> stopRinging;
  std::function<void()> clearRecents;                       // the call history is in view
};

struct MobileCallUiEnv {
  platform::SystemCallScreen *screen = nullptr;
  std::function<bool()> inForeground;  // whether the app is in the foreground now
  HandheldCallSteps steps;
  std::function<QString()> newId;  // a new system call id
};
// No system call screen, the application's own state, no platform steps, random ids.
std::shared_ptr<const MobileCallUiEnv> defaultMobileCallUiEnv();
extern const state::Provider<std::shared_ptr<const MobileCallUiEnv>> mobileCallUiEnvProvider;

class MobileCallUi : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::seconds kDirectoryWait{2};
  static constexpr std::chrono::seconds kMissedSettle{2};
  static constexpr int kRingTimeoutMs = 60000;

  MobileCallUi(state::Container &container, std::shared_ptr<const MobileCallUiEnv> env);
  ~MobileCallUi() override;

  void onCall(const std::optional<CallInfo> &previous, const std::optional<CallInfo> &next);
  // Ends every call it raised; nothing reaches the system screen afterwards.
  void dispose();

 private:
  QCoro::Task<> show(CallInfo call);
  QCoro::Task<> notifyMissed(CallInfo call, QDateTime ringStart);
  void onEvent(const platform::CallScreenEvent &event);
  // (colleague, name) of the caller: the directory (waited for at most kDirectoryWait), the
  // device's contacts, else the call's own name.
  QCoro::Task<QPair<bool, QString>> caller(CallInfo call);
  std::optional<QString> lineName(const CallInfo &call) const;
  void endShown(const QString &id);
  void stopRingingInApp();
  void clearIfRecents();
  bool isShown(const QString &id) const;
  void step(const std::function<void()> &s) const {
    if (s) s();
  }

  state::Container &container_;
  std::shared_ptr<const MobileCallUiEnv> env_;
  QList<QPair<QString, QString>> shown_;  // system call id → SIP call id, in the order raised
  QSet<QString> connected_;
  QHash<QString, QDateTime> ringStarts_;  // SIP call id → when it began to ring
  bool ringingInApp_ = false;
  bool disposed_ = false;
};

// Made while something listens to it (the app entry, while signed in, in the handheld flavour);
// follows the current call from its value at the time on. Disposed when the last listener goes.
extern const state::Provider<bool> mobileCallUiProvider;

}  // namespace tavu
