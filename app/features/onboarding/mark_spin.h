#pragma once
// The turn of the connect screen's big faint mark: once per 90 s, in steps of one degree, four a
// second. A smooth turn would draw the window at the display's rate (sixty times a second) for a
// movement no one could tell from this one; a step draws it once. The mark stands still while the
// window is hidden or minimised, and altogether when the platform asks for reduced motion. The
// mark is drawn once; a step only changes its rotation.

#include "platform/timing/clock.h"

#include <QObject>
#include <QPointer>
#include <QWindow>

#include <chrono>
#include <memory>

namespace tavu {

class MarkSpin : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kStep{250};  // one degree: 360 of them in 90 s

  explicit MarkSpin(QObject *parent = nullptr) : QObject(parent) {}

  // The clock of the steps; the spin runs once it has one, motion is allowed and the window
  // (when one is followed) is shown and not minimised.
  void start(std::shared_ptr<Clock> clock, bool reducedMotion);
  // The window to follow; null follows none.
  void follow(QWindow *window);
  // The mark's rotation in whole degrees, 0 to 359.
  int angle() const { return angle_; }
  bool running() const { return timer_ != 0; }

 signals:
  void angleChanged();

 private:
  void update();

  std::shared_ptr<Clock> clock_;
  bool reducedMotion_ = false;
  QPointer<QWindow> window_;
  QMetaObject::Connection visibility_;
  Clock::TimerId timer_ = 0;
  int angle_ = 0;
};

}  // namespace tavu
