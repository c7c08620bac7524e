/*
 * Defines the provider that holds the inbox tab, Chat until set.
 */
#include "core/navigation/inbox_kind.h"

namespace tavu {

const state::NotifierProvider<InboxKindController> inboxKindProvider(QStringLiteral("inboxKindProvider"));

}  // namespace tavu

#include "moc_inbox_kind.cpp"
