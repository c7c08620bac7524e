#pragma once
// The view-model of the inbox: the tabs with their unread counts (Feedback only while the user
// has feedback boxes), the shown tab, the refresh of all three lists, and on a narrow desktop
// window the selected chat conversation over the whole inbox.

#include "core/chat/chat_records.h"
#include "core/navigation/inbox_kind.h"
#include "core/widgets/option_list.h"
#include "features/voicemail/chat_overlay.h"
#include "platform/state/state.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tavu {

struct InboxCounts {
  int chat = 0;
  int voicemail = 0;
  int feedback = 0;
};

// The tab bar's options (values InboxKinds): "Chat", "Voicemail" and, with boxes, "Feedback"; a
// count of 1 or more follows the name as " · <count>".
QList<SelectOption> inboxTabs(bool feedbackBoxes, const InboxCounts &counts);
// The stored choice, except that Feedback shows as Voicemail while there are no boxes.
InboxKind shownInboxTab(InboxKind chosen, bool feedbackBoxes);

class InboxModel : public state::ViewModel {
  Q_OBJECT
  QML_ELEMENT
  // The tabs as a list model with the roles value and label (see inboxTabs).
  Q_PROPERTY(QAbstractItemModel *tabs READ tabs CONSTANT)
  // An InboxKind.
  Q_PROPERTY(int shownTab READ shownTabValue NOTIFY changed)
  // The width the screen has; below kOverlayBelow on the desktop the conversation shows over it.
  Q_PROPERTY(int availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY changed)
  Q_PROPERTY(bool overlaid READ overlaid NOTIFY changed)
  // The conversation shown over the inbox (empty for none), and whether it is sliding out.
  Q_PROPERTY(QString overlayId READ overlayId NOTIFY changed)
  Q_PROPERTY(bool overlayClosing READ overlayClosing NOTIFY changed)
  Q_PROPERTY(int slideMs READ slideMs CONSTANT)

 public:
  static constexpr int kOverlayBelow = 720;

  explicit InboxModel(QObject *parent = nullptr);

  OptionList *tabs() { return &tabs_; }
  InboxKind shownTab() const { return shownInboxTab(chosen_, feedbackBoxes_); }
  int shownTabValue() const { return int(shownTab()); }
  int availableWidth() const { return width_; }
  void setAvailableWidth(int width);
  bool overlaid() const;
  QString overlayId() const;
  bool overlayClosing() const { return !overlay_ || overlay_->closing(); }
  int slideMs() const { return int(ChatOverlay::kSlide.count()); }

  // A tab of the bar.
  Q_INVOKABLE void choose(int kind);
  // The header's refresh: the voicemail, feedback and chat lists load again.
  Q_INVOKABLE void refresh();
  // The conversation's back action: the selection goes, and the overlay slides out.
  Q_INVOKABLE void back();

 signals:
  void changed();

 protected:
  void attached(state::Container &container) override;

 private:
  void updateOverlay();
  void updateTabs();

  InboxKind chosen_ = InboxKind::Chat;
  bool feedbackBoxes_ = false;
  InboxCounts counts_;
  OptionList tabs_;
  int width_ = 0;
  std::optional<QString> selected_;
  state::AsyncValue<QList<ChatConversation>> conversations_;
  std::unique_ptr<ChatOverlay> overlay_;
};

}  // namespace tavu
