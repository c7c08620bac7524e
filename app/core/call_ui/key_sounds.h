#pragma once
// The keypad's sounds for QML: a key's sound and the delete sound, played on the run's cue
// player (tavuSoundsProvider).

#include "platform/state/state.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tavu {

class TavuSounds;

class KeySounds : public state::ViewModel {
  Q_OBJECT
  QML_ELEMENT

 public:
  using state::ViewModel::ViewModel;

  Q_INVOKABLE void key(const QString &key);
  Q_INVOKABLE void keyDelete();

 protected:
  void attached(state::Container &container) override;

 private:
  TavuSounds *sounds_ = nullptr;
};

}  // namespace tavu
