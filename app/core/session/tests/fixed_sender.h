#pragma once
// An active line whose sender the test fixes instead of the session's choice.

#include "core/session/active_line.h"

#include <optional>
#include <utility>

namespace tavu::testing {

class FixedSender final : public ActiveLine {
 public:
  explicit FixedSender(std::optional<Sender> sender) : sender_(std::move(sender)) {}
  std::optional<Sender> build(state::Ref &) override { return sender_; }

 private:
  std::optional<Sender> sender_;
};

}  // namespace tavu::testing
