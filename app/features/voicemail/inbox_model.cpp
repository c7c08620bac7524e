#include "features/voicemail/inbox_model.h"

#include "core/chat/chat_providers.h"
#include "core/chat/chat_selections.h"
#include "core/data/data_counts.h"
#include "core/data/feedback_provider.h"
#include "core/data/inbox_counts.h"
#include "core/data/voicemail_provider.h"
#include "core/widgets/window_chrome.h"
#include "platform/state/clock_provider.h"

namespace tavu {

QList<SelectOption> inboxTabs(bool feedbackBoxes, const InboxCounts &counts) {
  QList<SelectOption> out;
  auto add = [&out](InboxKind kind, const QString &name, int count) {
    out.append({int(kind), count > 0 ? name + QStringLiteral(" · ") + QString::number(count) : name});
  };
  add(InboxKind::Chat, QStringLiteral("Chat"), counts.chat);
  add(InboxKind::Voicemail, QStringLiteral("Voicemail"), counts.voicemail);
  if (feedbackBoxes) add(InboxKind::Feedback, QStringLiteral("Feedback"), counts.feedback);
  return out;
}

InboxKind shownInboxTab(InboxKind chosen, bool feedbackBoxes) {
  return chosen == InboxKind::Feedback && !feedbackBoxes ? InboxKind::Voicemail : chosen;
}

InboxModel::InboxModel(QObject *parent) : state::ViewModel(parent) { updateTabs(); }

void InboxModel::attached(state::Container &container) {
  overlay_ = std::make_unique<ChatOverlay>(container.read(clockProvider));
  QObject::connect(overlay_.get(), &ChatOverlay::changed, this, &InboxModel::changed);
  watch(inboxKindProvider, [this](InboxKind next) {
    chosen_ = next;
    emit changed();
  });
  watch(feedbackProvider, [this](const state::AsyncValue<FeedbackData> &next) {
    const FeedbackData *data = next.valueOrNull();
    feedbackBoxes_ = data && !data->boxes.isEmpty();
    updateTabs();
  });
  auto count = [this](int InboxCounts::*field) {
    return [this, field](int next) {
      counts_.*field = next;
      updateTabs();
    };
  };
  watch(unreadChatProvider, count(&InboxCounts::chat));
  watch(unreadVoicemailProvider, count(&InboxCounts::voicemail));
  watch(unreadFeedbackProvider, count(&InboxCounts::feedback));
  watch(selectedChatProvider, [this](const std::optional<QString> &next) {
    selected_ = next;
    updateOverlay();
  });
  watch(chatConversationsProvider, [this](const state::AsyncValue<QList<ChatConversation>> &next) {
    conversations_ = next;
    updateOverlay();
  });
}

void InboxModel::updateTabs() {
  tabs_.setRows(inboxTabs(feedbackBoxes_, counts_));
  emit changed();
}

void InboxModel::updateOverlay() {
  if (!overlay_) return;
  const QList<ChatConversation> *list = conversations_.valueOrNull();
  const bool listed = list && selected_ &&
                      std::any_of(list->begin(), list->end(), [this](const ChatConversation &conversation) {
                        return conversation.id == *selected_;
                      });
  overlay_->setSelected(listed ? selected_ : std::nullopt);
  emit changed();
}

void InboxModel::setAvailableWidth(int width) {
  if (width_ == width) return;
  width_ = width;
  emit changed();
}

bool InboxModel::overlaid() const { return isDesktop() && width_ < kOverlayBelow; }

QString InboxModel::overlayId() const { return overlay_ && overlay_->shown() ? *overlay_->shown() : QString(); }

void InboxModel::choose(int kind) {
  if (state::Container *c = container()) c->notifier(inboxKindProvider).set(InboxKind(kind));
}

void InboxModel::refresh() {
  state::Container *c = container();
  if (!c) return;
  c->invalidate(voicemailProvider);
  c->invalidate(feedbackProvider);
  c->invalidate(chatConversationsProvider);
}

void InboxModel::back() {
  if (state::Container *c = container()) c->notifier(selectedChatProvider).set(std::nullopt);
}

}  // namespace tavu

#include "moc_inbox_model.cpp"
