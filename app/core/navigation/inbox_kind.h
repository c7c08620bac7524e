#pragma once
// The tab the inbox shows: chat, voicemail or feedback. The choice lives for the run, also while
// another section is shown, until the inbox's tab bar or an opened conversation changes it.

#include "platform/state/state.h"

#include <QMetaType>
#include <QtQml/qqmlregistration.h>

namespace tavu {
namespace inbox_kind {
Q_NAMESPACE
QML_NAMED_ELEMENT(InboxKind)

enum class InboxKind { Chat, Voicemail, Feedback };
Q_ENUM_NS(InboxKind)

}  // namespace inbox_kind

using inbox_kind::InboxKind;

class InboxKindController : public state::Notifier<InboxKind> {
 public:
  InboxKind build(state::Ref &) override { return InboxKind::Chat; }
  void set(InboxKind kind) { setState(kind); }
};

extern const state::NotifierProvider<InboxKindController> inboxKindProvider;

}  // namespace tavu
