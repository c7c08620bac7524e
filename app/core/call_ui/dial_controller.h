#pragma once
// The text of the dial field. The text always holds ASCII digits; while the keypad shows Persian
// digits the field displays them as Persian digits. Edits the user makes arrive through edit(),
// which filters them and keeps the caret where the user left it.

#include "core/call_ui/dial_input.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tavu {

class DialController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString text READ text NOTIFY textChanged)
  Q_PROPERTY(QString displayText READ displayText NOTIFY displayChanged)
  Q_PROPERTY(int caret READ caret NOTIFY caretChanged)
  Q_PROPERTY(bool persianDigits READ persianDigits NOTIFY displayChanged)

 public:
  explicit DialController(QObject *parent = nullptr);

  QString text() const { return text_; }
  QString displayText() const;
  int caret() const { return caret_; }
  bool persianDigits() const;

  // The pad's own change: the text as given (not filtered) with the caret at its end.
  Q_INVOKABLE void setNumber(const QString &text);
  // The user's edit of the shown text: filtered, the caret kept. Returns true when the text changed.
  Q_INVOKABLE bool edit(const QString &shown, int caret);

 signals:
  void textChanged();
  void displayChanged();
  void caretChanged();
  // The user changed the text (not the pad itself).
  void edited();

 private:
  void apply(const DialEdit &next);

  QString text_;
  int caret_ = 0;
};

}  // namespace tavu
