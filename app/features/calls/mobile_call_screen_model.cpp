/*
 * Drives the handheld call screen. The CallViewModel's change signals and the screen's own inputs
 * (panel, loudspeaker, keypad) all funnel into refresh. refresh recomputes both control rows from
 * mobileControls and then the status line. A once-a-second clock tick refreshes only the status
 * line, which signals only when its text changes. Loudspeaker requests go to the platform switch
 * asynchronously and are undone on failure. attach must run before the clock and switch exist;
 * until then the status falls back to the answer time.
 */
#include "features/calls/mobile_call_screen_model.h"

#include "core/audio/sound_providers.h"
#include "core/l10n/language.h"
#include "core/l10n/translation.h"
#include "platform/async/detach_task.h"
#include "platform/state/clock_provider.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcMobileCall, "tavu.calls.handheld")

namespace tavu {
namespace {

// Maps each role name to a field of MobileControl; the enabled flag is exposed under the name
// "usable".
QList<RowList<MobileControl>::Role> controlRoles() {
  return {
      {"key", [](const MobileControl &c) { return c.key; }},
      {"label", [](const MobileControl &c) { return c.label; }},
      {"iconName", [](const MobileControl &c) { return c.icon; }},
      {"selected", [](const MobileControl &c) { return c.selected; }},
      {"usable", [](const MobileControl &c) { return c.enabled; }},
  };
}

// A route the screen asks for on its own (the earpiece at its start and end): a failure changes
// nothing.
void routeQuietly(platform::Speakerphone *speakerphone, bool on) {
  if (!speakerphone) return;
  // The lambda's task is neither awaited nor kept, and its empty catch drops any failure, so an
  // earpiece request never reaches a caller or a log.
  [](platform::Speakerphone *speakerphone, bool on) -> QCoro::Task<> {
    try {
      co_await speakerphone->setOn(on);
    } catch (...) {
    }
  }(speakerphone, on);
}

// A default CallInfo that info() returns while no call is set, so readers need no null check.
const CallInfo kNoCall{};

}  // namespace

// The default provider gives a function-static NoSpeakerphone that lives for the whole run.
const state::Provider<platform::Speakerphone *> speakerphoneProvider("speakerphoneProvider", [](state::Ref &) {
  static platform::NoSpeakerphone none;
  return static_cast<platform::Speakerphone *>(&none);
});

MobileCallScreenModel::MobileCallScreenModel(QObject *parent)
    : state::ViewModel(parent), firstRow_(controlRoles()), secondRow_(controlRoles()) {
  QObject::connect(&displayLanguageSignals(), &DisplayLanguageSignals::changed, this, [this] {
    refreshStatus();
    emit changed();
  });
  refresh();
}

MobileCallScreenModel::~MobileCallScreenModel() {
  // Only a loudspeaker left on is routed back to the earpiece, and the switch is not awaited
  // during destruction.
  if (speakerOn_) routeQuietly(speakerphone_, false);
}

const CallInfo &MobileCallScreenModel::info() const { return call_ ? call_->call() : kNoCall; }

void MobileCallScreenModel::setCall(CallViewModel *call) {
  if (call == call_) return;
  // Drops every connection from the old call to this model, so its changes no longer refresh this
  // screen.
  if (call_) QObject::disconnect(call_, nullptr, this, nullptr);
  call_ = call;
  if (call_) {
    QObject::connect(call_, &CallViewModel::changed, this, &MobileCallScreenModel::refresh);
    QObject::connect(call_, &CallViewModel::statusLineChanged, this, &MobileCallScreenModel::refreshStatus);
  }
  refresh();
}

QString MobileCallScreenModel::typedDigits() const { return persianDigits() ? toPersianDigits(typed_) : typed_; }

bool MobileCallScreenModel::persianDigits() const { return keypadPersian(); }

void MobileCallScreenModel::answer() {
  if (call_) call_->answer();
}

void MobileCallScreenModel::hangup() {
  if (call_) call_->hangup();
}

void MobileCallScreenModel::pressControl(const QString &key) {
  const QList<MobileControl> controls = mobileControls(info(), speakerOn_);
  const auto control = std::find_if(controls.begin(), controls.end(), [&](const MobileControl &c) { return c.key == key; });
  // The controls are recomputed from the current call, so a press on a control that has since
  // become disabled does nothing.
  if (!call_ || control == controls.end() || !control->enabled) return;
  if (key == QLatin1String("mute")) call_->toggleMute();
  else if (key == QLatin1String("hold")) call_->toggleHold();
  else if (key == QLatin1String("keypad")) showPanel(MobilePanel::Keypad);
  else if (key == QLatin1String("transfer")) showPanel(MobilePanel::Transfer);
  else if (key == QLatin1String("speaker")) toggleSpeaker();
}

void MobileCallScreenModel::showPanel(MobilePanel panel) { setPanel(panel_ == panel ? MobilePanel::Controls : panel); }

void MobileCallScreenModel::pressKey(const QString &character) {
  // Keys count only while the call allows toggles; the digit is added and shown before the tone is
  // sent.
  if (!call_ || !call_->togglesEnabled() || character.isEmpty()) return;
  typed_ += character;
  emit changed();
  call_->pressKey(character);
}

void MobileCallScreenModel::transfer(const QString &text) {
  if (!call_ || !call_->togglesEnabled() || trimEcmaSpace(text).isEmpty()) return;
  call_->transfer(text);  // trims it and plays the transfer cue
  setPanel(MobilePanel::Controls);
}

void MobileCallScreenModel::attached(state::Container &container) {
  qCInfo(lcMobileCall) << "handheld screen: call";
  clock_ = container.read(clockProvider);
  speakerphone_ = container.read(speakerphoneProvider);
  // The status line is refreshed each second for the running time.
  clock_->every(std::chrono::seconds(1), this, [this] { refreshStatus(); });
  // Every call starts on the earpiece.
  routeQuietly(speakerphone_, false);
  refreshStatus();
}

void MobileCallScreenModel::toggleSpeaker() {
  // The flag flips and the rows are redrawn before the platform answers; a failure puts the flag
  // back.
  const bool on = !speakerOn_;
  speakerOn_ = on;
  refresh();
  if (!speakerphone_) return;
  detachTask(lcMobileCall, "loudspeaker switch failed", this, [on](MobileCallScreenModel &screen) -> QCoro::Task<> {
    // The switch may outlast the screen. The QPointer tells whether the screen still exists, and
    // the flag is restored only in that case; the switch pointer is copied before the await.
    QPointer<MobileCallScreenModel> self(&screen);
    platform::Speakerphone *speakerphone = screen.speakerphone_;
    try {
      co_await speakerphone->setOn(on);
    } catch (const std::exception &e) {
      qCInfo(lcMobileCall) << "loudspeaker not switched:" << e.what();
      if (!self) co_return;
      self->speakerOn_ = !on;
      self->refresh();
    }
  });
}

void MobileCallScreenModel::setPanel(MobilePanel panel) {
  if (panel == panel_) return;
  panel_ = panel;
  refresh();
}

void MobileCallScreenModel::refresh() {
  const QList<MobileControl> controls = mobileControls(info(), speakerOn_);
  // The first three controls form the first row, and the rest form the second.
  firstRow_.setRows(controls.mid(0, 3));
  secondRow_.setRows(controls.mid(3));
  refreshStatus();
  emit changed();
}

void MobileCallScreenModel::refreshStatus() {
  // Without a clock (before attach), the answer time serves as now, so a held call shows no
  // elapsed time; with no answer time, the time is an invalid QDateTime.
  const QDateTime now = clock_ ? clock_->now() : info().answeredAt.value_or(QDateTime());
  const QString line = mobileCallStatus(info(), call_ ? call_->lineLabel() : QString(), now);
  // Equal text skips the signal, so a tick notifies only when the shown line changes.
  if (line == statusLine_) return;
  statusLine_ = line;
  emit statusLineChanged();
}

}  // namespace tavu

#include "moc_mobile_call_screen_model.cpp"
