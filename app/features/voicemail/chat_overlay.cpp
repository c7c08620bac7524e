/*
 * Keeps the shown conversation a step behind the selection: selecting shows it at once and cancels
 * any pending drop, while deselecting schedules a single clock timer that clears the shown
 * conversation kDropAfter later.
 */
#include "features/voicemail/chat_overlay.h"

namespace tavu {

ChatOverlay::ChatOverlay(std::shared_ptr<Clock> clock, QObject *parent) : QObject(parent), clock_(std::move(clock)) {}

// Cancels a pending drop, so the timer's callback cannot run after the overlay is gone.
ChatOverlay::~ChatOverlay() { clock_->cancel(drop_); }

void ChatOverlay::setSelected(const std::optional<QString> &conversationId) {
  if (conversationId == selected_) return;
  selected_ = conversationId;
  if (selected_) {
    clock_->cancel(std::exchange(drop_, 0));
    shown_ = selected_;
  } else if (shown_ && drop_ == 0) {
    drop_ = clock_->after(kDropAfter, this, [this] {
      drop_ = 0;
      shown_.reset();
      emit changed();
    });
  }
  // Emitted on every real change of the selection; the timer emits again once the conversation is
  // dropped.
  emit changed();
}

}  // namespace tavu

#include "moc_chat_overlay.cpp"
