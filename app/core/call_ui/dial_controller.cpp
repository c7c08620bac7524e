/*
 * Holds the dial field's ASCII text and caret and tells QML which of them moved. The user's edits
 * are filtered, while the pad's own numbers are taken as given.
 */
#include "core/call_ui/dial_controller.h"

#include "core/l10n/language.h"
#include "core/l10n/translation.h"

namespace tavu {

DialController::DialController(QObject *parent) : QObject(parent) {
  // displayText and persianDigits follow the keypad's digit setting, which can change with the
  // display language.
  QObject::connect(&displayLanguageSignals(), &DisplayLanguageSignals::changed, this, &DialController::displayChanged);
}

QString DialController::displayText() const { return persianDigits() ? toPersianDigits(text_) : text_; }

bool DialController::persianDigits() const { return keypadPersian(); }

void DialController::setNumber(const QString &text) { apply({text, int(text.size())}); }

bool DialController::edit(const QString &shown, int caret) {
  const QString before = text_;
  apply(filterDialEdit({shown, caret}));
  // The field may hold unfiltered text now: tell it what it shows, even when the text stayed.
  emit displayChanged();
  if (text_ == before) return false;
  emit edited();
  return true;
}

void DialController::apply(const DialEdit &next) {
  const bool textMoved = next.text != text_;
  const bool caretMoved = next.caret != caret_;
  text_ = next.text;
  caret_ = next.caret;
  if (textMoved) {
    emit textChanged();
    emit displayChanged();
  }
  // A text change also reports the caret, so the field places it again even when its position
  // number stayed the same.
  if (caretMoved || textMoved) emit caretChanged();
}

}  // namespace tavu

#include "moc_dial_controller.cpp"
