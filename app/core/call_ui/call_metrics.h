#pragma once
// The sizes and times of the call controls: the diameter of the round keys and call buttons (68
// logical pixels on the desktop, 80 in the handheld flavour) and how long a press must last to
// count as a long press. QML reads the key size through the CallMetrics singleton; PressHold
// times the long press.

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <chrono>

namespace tavu {

constexpr int keySize(bool handheld = false) { return handheld ? 80 : 68; }

// Set here rather than taken from the platform, so a long press lasts the same everywhere.
inline constexpr std::chrono::milliseconds kPressAndHoldTime{500};

class CallMetrics : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(int keySize READ keySize CONSTANT)

 public:
  using QObject::QObject;
  // This build is the desktop flavour.
  int keySize() const { return tavu::keySize(); }
};

}  // namespace tavu
