#pragma once
// The conversation that a narrow inbox shows over its whole column. A selected conversation shows
// at once; once the selection goes (back, Escape, or the conversation left the list) it stays
// while it slides out and is dropped kDropAfter later, unless another one is selected first.

#include "platform/timing/clock.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace tavu {

class ChatOverlay : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kDropAfter{320};
  // How long the overlay slides in or out.
  static constexpr std::chrono::milliseconds kSlide{260};

  explicit ChatOverlay(std::shared_ptr<Clock> clock, QObject *parent = nullptr);
  ~ChatOverlay() override;

  // The selected conversation that the list holds; none when nothing is selected or the list
  // lacks it.
  void setSelected(const std::optional<QString> &conversationId);

  // The conversation being shown: the selected one, or while closing the one sliding out.
  const std::optional<QString> &shown() const { return shown_; }
  // No conversation is selected: the overlay rests (or slides) outside the visible area and lets
  // pointer input through.
  bool closing() const { return !selected_; }

 signals:
  void changed();

 private:
  std::shared_ptr<Clock> clock_;
  std::optional<QString> selected_;
  std::optional<QString> shown_;
  Clock::TimerId drop_ = 0;
};

}  // namespace tavu
