#pragma once
// Dials the latest phone link as soon as a line is registered, at most 60 s after the link
// reached the app; a link that arrives during a call only brings the window forward.

#include "platform/timing/clock.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tavu {

class PhoneLinkDialer {
 public:
  static constexpr std::chrono::seconds kMaxWait{60};

  // What the dialer needs of the line engine and the desktop shell.
  struct Calls {
    std::function<bool()> canCall;         // some line is registered
    std::function<bool()> hasCurrentCall;  // a call is in progress
    std::function<void(const QString &number)> call;  // on the first registered line, no caller-ID prefix
    std::function<void()> showWindow;
  };

  // The wait is counted on the monotonic time of `clock`.
  PhoneLinkDialer(Calls calls, std::shared_ptr<Clock> clock) : calls_(std::move(calls)), clock_(std::move(clock)) {}

  // A number from a link: it replaces any link still waiting.
  void linkArrived(const QString &number);
  // Every change of the SIP status tries again.
  void sipStatusChanged() { dial(); }

  bool hasPendingLink() const { return pendingLink_.has_value(); }

 private:
  struct PendingLink {
    QString number;
    std::chrono::milliseconds arrived;
  };
  void dial();

  Calls calls_;
  std::shared_ptr<Clock> clock_;
  std::optional<PendingLink> pendingLink_;
};

}  // namespace tavu
