#pragma once
// The "Ringtone and sounds" card: the ringtone with its preview, the keypad sounds with the key
// "5" as their preview in the new mode, and the call sounds switch.

#include "core/audio/sound_settings.h"
#include "core/widgets/option_list.h"
#include "platform/state/state.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tavu {

// The ringtones a build offers: the handheld's own phone ringtone only off the desktop.
QList<Ringtone> offeredRingtones(bool desktop);

class SoundsModel : public state::ViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QAbstractItemModel *ringtones READ ringtones CONSTANT)
  Q_PROPERTY(QAbstractItemModel *keypadModes READ keypadModes CONSTANT)
  Q_PROPERTY(QString ringtone READ ringtone NOTIFY changed)   // stored names
  Q_PROPERTY(QString keypad READ keypad NOTIFY changed)
  Q_PROPERTY(bool inCall READ inCall NOTIFY changed)

 public:
  explicit SoundsModel(QObject *parent = nullptr);

  OptionList *ringtones() { return &ringtones_; }
  OptionList *keypadModes() { return &keypadModes_; }
  QString ringtone() const { return name(settings_.ringtone); }
  QString keypad() const { return name(settings_.keypad); }
  bool inCall() const { return settings_.inCall; }

  Q_INVOKABLE void chooseRingtone(const QString &name);
  Q_INVOKABLE void chooseKeypad(const QString &name);
  Q_INVOKABLE void setInCall(bool on);

 signals:
  void changed();

 protected:
  void attached(state::Container &container) override;

 private:
  SoundSettings settings_;
  OptionList ringtones_;
  OptionList keypadModes_;
};

}  // namespace tavu
