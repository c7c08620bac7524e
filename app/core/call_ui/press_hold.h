#pragma once
// Tells a tap from a press held for kPressAndHoldTime, timed on the run's clock: a held press is
// no tap, and reports held() once the time is up when it is `holdable` (otherwise it does
// nothing); any other press reports tapped() when it is released.

#include "platform/state/view_model.h"
#include "platform/timing/clock.h"

#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tavu {

class PressHold : public state::ViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool holdable READ holdable WRITE setHoldable NOTIFY holdableChanged)

 public:
  using state::ViewModel::ViewModel;
  ~PressHold() override;

  bool holdable() const { return holdable_; }
  void setHoldable(bool holdable);

  Q_INVOKABLE void press();
  Q_INVOKABLE void release();
  // The press went elsewhere (the pointer left, the button was disabled): neither tap nor hold.
  Q_INVOKABLE void cancel();

 signals:
  void holdableChanged();
  void tapped();
  void held();

 protected:
  void attached(state::Container &container) override;

 private:
  void stopTimer();

  std::shared_ptr<Clock> clock_;
  Clock::TimerId timer_ = 0;
  bool holdable_ = false;
  bool pressed_ = false;
  bool heldDown_ = false;
};

}  // namespace tavu
