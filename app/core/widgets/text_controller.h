#pragma once
// The text of an input that someone other than the input owns: a screen that must read, set or
// clear a search box's text gives the box one of these; a box given none keeps its own.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tavu {

class TextController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

 public:
  using QObject::QObject;
  QString text() const { return text_; }
  void setText(const QString &text) {
    if (text == text_) return;
    text_ = text;
    emit textChanged();
  }

 signals:
  void textChanged();

 private:
  QString text_;
};

}  // namespace tavu
