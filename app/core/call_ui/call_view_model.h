#pragma once
// What a call screen shows of one call and what its controls may do: the name and number, the
// status line with the running time, which controls show and whether they are enabled, the open
// tray, the tones typed so far and the transfer. It performs nothing on the line engine: every
// action leaves as a request signal, which the screen's owner passes on with the call's id.
//
// The call changes as it moves through its phases (setCall). The running time follows the run's
// clock (clockProvider), rebuilt once a second from attach() on. The status text of an ended call
// comes from the ended rule: by default "Call ended" and, unless it is empty or "Terminated",
// " · " and the end reason; a screen with another wording gives its own.

#include "core/sip/call_info.h"
#include "platform/state/state.h"
#include "platform/timing/clock.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace tavu {

class TavuSounds;

// The English text of an ended call, translated where it shows.
using EndedRule = std::function<QString(const CallInfo &call)>;
QString callEndedText(const CallInfo &call);

// The English status text of a call in any phase but ended: "Calling…", "Incoming call",
// "Ringing…", "Connecting…", the elapsed time, or "On hold · " and the elapsed time. The elapsed
// time is "0:00" without an answered-at time, else the running time from it to `now`.
QString callStatusText(const CallInfo &call, const QDateTime &now);

class CallViewModel : public state::ViewModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the screen that owns the call")

  Q_PROPERTY(QString name READ name NOTIFY changed)
  Q_PROPERTY(QString remoteNumber READ remoteNumber NOTIFY changed)
  Q_PROPERTY(bool numberShown READ numberShown NOTIFY changed)
  // Already translated, with the line label (untranslated) after " · " until the call ends.
  Q_PROPERTY(QString statusLine READ statusLine NOTIFY statusLineChanged)
  Q_PROPERTY(bool ended READ ended NOTIFY changed)
  Q_PROPERTY(bool pulsing READ pulsing NOTIFY changed)
  Q_PROPERTY(tavu::CallViewModel::Controls controls READ controls NOTIFY changed)
  Q_PROPERTY(bool togglesEnabled READ togglesEnabled NOTIFY changed)
  Q_PROPERTY(bool hangupEnabled READ hangupEnabled NOTIFY changed)
  Q_PROPERTY(bool muted READ muted NOTIFY changed)
  Q_PROPERTY(bool held READ held NOTIFY changed)
  // English labels and icon names of the two toggles whose look follows the call.
  Q_PROPERTY(QString muteLabel READ muteLabel NOTIFY changed)
  Q_PROPERTY(QString muteIcon READ muteIcon NOTIFY changed)
  Q_PROPERTY(QString holdLabel READ holdLabel NOTIFY changed)
  Q_PROPERTY(QString holdIcon READ holdIcon NOTIFY changed)
  Q_PROPERTY(tavu::CallViewModel::Tray tray READ tray NOTIFY changed)
  // The tones sent so far (ASCII) and as shown (Persian digits while the keypad shows them).
  Q_PROPERTY(QString tones READ tones NOTIFY changed)
  Q_PROPERTY(QString tonesShown READ tonesShown NOTIFY changed)

 public:
  enum class Controls { AnswerDecline, InCall, NoControls };
  Q_ENUM(Controls)
  enum class Tray { None, Keypad, Transfer };
  Q_ENUM(Tray)

  explicit CallViewModel(QObject *parent = nullptr);
  explicit CallViewModel(const CallInfo &call, QObject *parent = nullptr);

  const CallInfo &call() const { return call_; }
  void setCall(const CallInfo &call);
  // The name to show in the place of the call's own (empty: none).
  void setShownName(const QString &name);
  // The line's label for users with more than one line (empty: none).
  void setLineLabel(const QString &label);
  QString lineLabel() const { return lineLabel_; }
  void setEndedRule(EndedRule rule);

  QString name() const;
  QString remoteNumber() const { return call_.remoteNumber; }
  bool numberShown() const { return !call_.remoteNumber.isEmpty() && call_.remoteNumber != name(); }
  QString statusLine() const { return statusLine_; }
  bool ended() const { return call_.phase == CallPhase::ended; }
  bool pulsing() const { return call_.phase == CallPhase::dialing || call_.phase == CallPhase::ringing; }
  Controls controls() const;
  bool togglesEnabled() const { return call_.phase == CallPhase::active; }
  bool hangupEnabled() const { return !ended(); }
  bool muted() const { return call_.muted; }
  bool held() const { return call_.held; }
  QString muteLabel() const;
  QString muteIcon() const;
  QString holdLabel() const;
  QString holdIcon() const;
  Tray tray() const { return tray_; }
  QString tones() const { return tones_; }
  QString tonesShown() const;

  Q_INVOKABLE void answer();
  Q_INVOKABLE void hangup();
  Q_INVOKABLE void toggleMute();
  Q_INVOKABLE void toggleHold();
  // Opens `tray`, or closes it when it is the open one.
  Q_INVOKABLE void toggleTray(tavu::CallViewModel::Tray tray);
  // A key of the keypad tray (its sound already played): appended to the tones, then sent.
  Q_INVOKABLE void pressKey(const QString &character);
  // The transfer field's text: trimmed; blank does nothing.
  Q_INVOKABLE void transfer(const QString &text);

 signals:
  void changed();
  void statusLineChanged();

  void answerRequested();
  void hangupRequested();
  void muteRequested(bool on);
  void holdRequested(bool on);
  void tonesRequested(const QString &digits);
  void transferRequested(const QString &target);

 protected:
  void attached(state::Container &container) override;

 private:
  void refreshStatus();
  void setTray(Tray tray);

  CallInfo call_;
  QString shownName_;
  QString lineLabel_;
  EndedRule endedRule_ = callEndedText;
  Tray tray_ = Tray::None;
  QString tones_;
  QString statusLine_;
  std::shared_ptr<Clock> clock_;
  TavuSounds *sounds_ = nullptr;
};

}  // namespace tavu
