#pragma once
// Dials the latest phone link as soon as a line is registered, at most 60 s after the link
// reached the app; a link that arrives during a call only brings the window forward.

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace tavu {

class PhoneLinkDialer {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  static constexpr std::chrono::seconds kMaxWait{60};

  // What the dialer needs of the line engine and the desktop shell.
  struct Calls {
    std::function<bool()> canCall;         // some line is registered
    std::function<bool()> hasCurrentCall;  // a call is in progress
    std::function<void(const QString &number)> call;  // on the first registered line, no caller-ID prefix
    std::function<void()> showWindow;
  };

  explicit PhoneLinkDialer(Calls calls, Clock clock = &std::chrono::steady_clock::now)
      : calls_(std::move(calls)), clock_(std::move(clock)) {}

  // A number from a link: it replaces any link still waiting.
  void linkArrived(const QString &number);
  // Every change of the SIP status tries again.
  void sipStatusChanged() { dial(); }

  bool hasPendingLink() const { return pendingLink_.has_value(); }

 private:
  struct PendingLink {
    QString number;
    std::chrono::steady_clock::time_point arrived;
  };
  void dial();

  Calls calls_;
  Clock clock_;
  std::optional<PendingLink> pendingLink_;
};

}  // namespace tavu
