/*
 * Drives a dial pad over a DialController whose text is the number being typed, using its own
 * controller when none is given. Keys append characters, call() hands the trimmed number to a QML
 * callback, and older() and newer() move through the history with recall_ as the position, -1
 * meaning the typed text saved in typed_. Once attached it takes keys from the dialer input and
 * focus requests from the dialer focus provider.
 */
#include "features/calls/dial_pad_model.h"

#include "core/audio/sound_providers.h"
#include "core/call_ui/dialer_providers.h"
#include "core/l10n/translation.h"
#include "core/sip/call_target.h"

namespace tavu {

DialPadModel::DialPadModel(QObject *parent) : state::ViewModel(parent), own_(new DialController(this)) {
  // Passing null selects own_ as the controller and makes its connections.
  setController(nullptr);
}

void DialPadModel::setController(DialController *controller) {
  DialController *next = controller ? controller : own_;
  if (next == controller_) return;
  // Connections to the old controller are dropped so its edits and text changes no longer reach
  // this model.
  QObject::disconnect(edited_);
  QObject::disconnect(text_);
  controller_ = next;
  // An edit made through the controller itself ends history browsing.
  edited_ = QObject::connect(next, &DialController::edited, this, [this] { setRecall(-1); });
  text_ = QObject::connect(next, &DialController::textChanged, this, &DialPadModel::changed);
  emit controllerChanged();
  emit changed();
}

void DialPadModel::setCanCall(bool canCall) {
  if (canCall == canCall_) return;
  canCall_ = canCall;
  emit changed();
}

void DialPadModel::setStatusText(const QString &text) {
  if (text == statusText_) return;
  statusText_ = text;
  emit changed();
}

void DialPadModel::setHistory(const QStringList &history) {
  if (history == history_) return;
  history_ = history;
  emit changed();
}

void DialPadModel::setCallAction(const QJSValue &action) {
  if (action.strictlyEquals(callAction_)) return;
  callAction_ = action;
  emit callActionChanged();
}

void DialPadModel::append(const QString &character) {
  // A key that would pass kMaxTargetLength is ignored; the text is not cut.
  if (controller_->text().size() + character.size() > kMaxTargetLength) return;
  setRecall(-1);
  setNumber(controller_->text() + character);
}

void DialPadModel::backspace() {
  if (sounds_) sounds_->keyDelete();
  // The delete sound plays even on an empty number; only the text change is skipped.
  if (!empty()) setNumber(controller_->text().chopped(1));
}

void DialPadModel::clear() {
  if (empty()) return;
  if (sounds_) sounds_->keyDelete();
  setRecall(-1);
  setNumber(QString());
}

void DialPadModel::call() {
  const QString number = trimEcmaSpace(controller_->text());
  // With an empty number the call button fills in the latest history entry instead of calling.
  if (number.isEmpty()) {
    if (history_.isEmpty()) return;
    setRecall(-1);
    setNumber(history_.first());
    return;
  }
  if (!canCall_ || !callAction_.isCallable()) return;
  const QJSValue placed = callAction_.call({QJSValue(number)});
  // Only a true boolean clears the number; false, another type or a JavaScript error result keeps
  // it for another try.
  if (!placed.isBool() || !placed.toBool()) return;
  setNumber(QString());
  setRecall(-1);
}

void DialPadModel::older() {
  if (recall_ + 1 >= history_.size()) return;
  // Leaving the typed text saves it, so newer() back to -1 restores it. Example: history [a, b],
  // typed 12: older shows a, older shows b, a third older stops, two newer return to 12.
  if (recall_ == -1) typed_ = controller_->text();
  show(recall_ + 1);
}

void DialPadModel::newer() {
  if (recall_ == -1) return;
  show(recall_ - 1);
}

void DialPadModel::show(int position) {
  setRecall(position);
  // Goes to the controller directly rather than through setNumber, so browsing emits no numberSet.
  controller_->setNumber(position == -1 ? typed_ : history_.at(position));
}

void DialPadModel::setNumber(const QString &text) {
  controller_->setNumber(text);
  emit numberSet();
}

void DialPadModel::setRecall(int position) {
  if (position == recall_) return;
  recall_ = position;
  emit changed();
}

void DialPadModel::attached(state::Container &container) {
  sounds_ = container.read(tavuSoundsProvider);
  DialerInput *input = container.read(dialerInputProvider);
  input->read(this, [this](const QString &character) {
    if (sounds_) sounds_->key(character);
    append(character);
  });
  DialerFocus *focus = container.read(dialerFocusProvider);
  QObject::connect(focus, &DialerFocus::requested, this, [this, focus] {
    if (focus->take()) emit focusRequested();
  });
  // A request already pending when this model attaches is honoured now.
  if (focus->take()) emit focusRequested();
}

}  // namespace tavu

#include "moc_dial_pad_model.cpp"
