#pragma once
// The state of a settings section (SettingsSection.qml): whether the drop-down menu of its last
// row is open, which squares the card's bottom corners so that the menu reads as part of the card.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tavu {

class SettingsSectionState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool lastRowOpen READ lastRowOpen NOTIFY lastRowOpenChanged)

 public:
  using QObject::QObject;
  bool lastRowOpen() const { return lastRowOpen_; }

  // Called by the last row when its menu opens or closes. The flag follows on the next turn of
  // the event loop, never while the caller is still being built or laid out; of several calls in
  // one turn the last one counts, and nothing follows once the section is gone.
  Q_INVOKABLE void setLastRowOpen(bool open);

 signals:
  void lastRowOpenChanged();

 private:
  bool lastRowOpen_ = false;
  bool requested_ = false;
  bool pending_ = false;
};

}  // namespace tavu
