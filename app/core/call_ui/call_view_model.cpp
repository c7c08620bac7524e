/*
 * Builds the call screen's texts and gates its controls on the call's phase. Status text stays
 * English until refreshStatus translates it and adds the line label. It is rebuilt on a language
 * change, on setCall, setLineLabel and setEndedRule, and once a second after attached() supplies a
 * clock; statusLineChanged fires only when the built line differs. Actions never touch the call:
 * each checks the phase-derived enabling, then emits a request signal.
 */
#include "core/call_ui/call_view_model.h"

#include "core/audio/sound_providers.h"
#include "core/call_ui/time_format.h"
#include "core/l10n/language.h"
#include "core/l10n/translation.h"
#include "core/l10n/ui_text.h"
#include "platform/state/clock_provider.h"

namespace tavu {

namespace {

const QString kSeparator = QStringLiteral(" · ");

}  // namespace

QString callEndedText(const CallInfo &call) {
  const QString ended = tavu::uiText(QStringLiteral("Call ended"));
  const QString reason = call.endReason.value_or(QString());
  // An empty reason or "Terminated" reads as a plain ending, so only other reasons are appended.
  if (reason.isEmpty() || reason == QLatin1String("Terminated")) return ended;
  return ended + kSeparator + reason;
}

QString callStatusText(const CallInfo &call, const QDateTime &now) {
  switch (call.phase) {
    case CallPhase::dialing: return tavu::uiText(QStringLiteral("Calling…"));
    case CallPhase::ringing:
      return call.direction == CallDirection::incoming ? tavu::uiText(QStringLiteral("Incoming call"))
                                                       : tavu::uiText(QStringLiteral("Ringing…"));
    case CallPhase::connecting: return tavu::uiText(QStringLiteral("Connecting…"));
    case CallPhase::active:
    case CallPhase::ended: break;
  }
  const QString elapsed =
      call.answeredAt ? formatDuration(std::chrono::seconds(call.answeredAt->secsTo(now))) : QStringLiteral("0:00");
  return call.held ? tavu::uiText(QStringLiteral("On hold")) + kSeparator + elapsed : elapsed;
}

CallViewModel::CallViewModel(QObject *parent) : CallViewModel(CallInfo{}, parent) {}

CallViewModel::CallViewModel(const CallInfo &call, QObject *parent) : state::ViewModel(parent), call_(call) {
  // Labels are translated when read, so a language change must rebuild the status line and make
  // QML re-read every other property.
  QObject::connect(&displayLanguageSignals(), &DisplayLanguageSignals::changed, this, [this] {
    refreshStatus();
    emit changed();
  });
  // Builds the status before any clock is attached, so the line has text before attach.
  refreshStatus();
}

void CallViewModel::setCall(const CallInfo &call) {
  if (call == call_) return;
  call_ = call;
  refreshStatus();
  emit changed();
}

void CallViewModel::setShownName(const QString &name) {
  if (name == shownName_) return;
  shownName_ = name;
  emit changed();
}

void CallViewModel::setLineLabel(const QString &label) {
  if (label == lineLabel_) return;
  lineLabel_ = label;
  // The label shows only in statusLine, so no changed() is emitted; refreshStatus emits
  // statusLineChanged if the line moved.
  refreshStatus();
}

void CallViewModel::setEndedRule(EndedRule rule) {
  // An empty function would throw when called, so it is replaced by the default wording.
  endedRule_ = rule ? std::move(rule) : EndedRule(callEndedText);
  refreshStatus();
}

QString CallViewModel::name() const { return shownName_.isEmpty() ? call_.displayName() : shownName_; }

CallViewModel::Controls CallViewModel::controls() const {
  if (ended()) return Controls::NoControls;
  if (call_.phase == CallPhase::ringing && call_.direction == CallDirection::incoming) return Controls::AnswerDecline;
  return Controls::InCall;
}

QString CallViewModel::muteLabel() const {
  return call_.muted ? tavu::uiText(QStringLiteral("Unmute")) : tavu::uiText(QStringLiteral("Mute"));
}

QString CallViewModel::muteIcon() const { return call_.muted ? QStringLiteral("mic-off") : QStringLiteral("mic"); }

QString CallViewModel::holdLabel() const {
  return call_.held ? tavu::uiText(QStringLiteral("Resume")) : tavu::uiText(QStringLiteral("Hold"));
}

QString CallViewModel::holdIcon() const { return call_.held ? QStringLiteral("play") : QStringLiteral("pause"); }

// Shown as the dial field shows its number.
QString CallViewModel::tonesShown() const { return keypadPersian() ? toPersianDigits(tones_) : tones_; }

void CallViewModel::answer() {
  if (controls() == Controls::AnswerDecline) emit answerRequested();
}

void CallViewModel::hangup() {
  if (hangupEnabled()) emit hangupRequested();
}

void CallViewModel::toggleMute() {
  if (togglesEnabled()) emit muteRequested(!call_.muted);
}

void CallViewModel::toggleHold() {
  if (togglesEnabled()) emit holdRequested(!call_.held);
}

void CallViewModel::toggleTray(Tray tray) {
  if (!togglesEnabled()) return;
  // Asking for the open tray closes it: Keypad while Keypad is open gives None, while Transfer is
  // open gives Keypad.
  setTray(tray_ == tray ? Tray::None : tray);
}

void CallViewModel::pressKey(const QString &character) {
  if (!togglesEnabled() || character.isEmpty()) return;
  // The tone is recorded and changed() emitted before the request, so the tones property already
  // includes it when the request is handled.
  tones_ += character;
  emit changed();
  emit tonesRequested(character);
}

void CallViewModel::transfer(const QString &text) {
  const QString target = trimEcmaSpace(text);
  if (target.isEmpty() || !togglesEnabled()) return;
  emit transferRequested(target);
  // The transfer cue plays only if a sound player was found at attach; the tray closes either way.
  if (sounds_) sounds_->inCall(QStringLiteral("tavu_transfer"));
  setTray(Tray::None);
}

void CallViewModel::attached(state::Container &container) {
  sounds_ = container.read(tavuSoundsProvider);
  clock_ = container.read(clockProvider);
  // Ticks rebuild the running time each second; because refreshStatus compares with the last line,
  // ticks in phases without a timer emit nothing.
  clock_->every(std::chrono::seconds(1), this, [this] { refreshStatus(); });
  refreshStatus();
}

void CallViewModel::refreshStatus() {
  // Until a clock is known the running time stands at its start.
  const QDateTime now = clock_ ? clock_->now() : call_.answeredAt.value_or(QDateTime());
  const QString status = ended() ? endedRule_(call_) : callStatusText(call_, now);
  QString line = tavu::tr(status);
  // The label is joined after translation, so it stays untranslated, and it is dropped once the
  // call has ended.
  if (!lineLabel_.isEmpty() && !ended()) line += textJoiner() + lineLabel_;
  if (line == statusLine_) return;
  statusLine_ = line;
  emit statusLineChanged();
}

void CallViewModel::setTray(Tray tray) {
  if (tray == tray_) return;
  tray_ = tray;
  emit changed();
}

}  // namespace tavu

#include "moc_call_view_model.cpp"
