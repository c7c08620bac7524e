/*
 * Loads the signed-in user's mailbox greetings through the API as an auto-disposed future provider
 * that reloads on voicemail and connected events. Once the answer arrives, it drops every listed
 * greeting's cached clip from the clip player.
 */
#include "features/settings/greetings_provider.h"

#include "core/audio/clip_player_provider.h"
#include "core/events/reload_on.h"
#include "core/session/session_providers.h"

namespace tavu {
namespace {

QCoro::Task<QList<MailboxGreetings>> loadGreetings(state::Ref &ref) {
  const std::optional<TavuApi> api = ref.watch(apiProvider);
  // Signed out: an empty list, returned before any reload topic is registered.
  if (!api) co_return QList<MailboxGreetings>{};
  reloadOn(ref, {topic::voicemail, topic::connected});
  // Read before the wait: the reference is not used after it.
  ClipPlayer &clips = ref.notifier(clipPlayerProvider).player();
  // The guard lets the loop skip the cache drop if the player was destroyed during the wait.
  QPointer<ClipPlayer> player(&clips);
  const QList<MailboxGreetings> boxes = readMailboxGreetings(co_await api->voicemailGreetingMailboxes());
  if (player)
    for (const MailboxGreetings &box : boxes)
      for (const QString &kind : kGreetingKinds) player->dropCached(greetingClipId(box, kind));
  co_return boxes;
}

}  // namespace

const state::FutureProvider<QList<MailboxGreetings>> voicemailGreetingsProvider(
    QStringLiteral("voicemailGreetingsProvider"), loadGreetings, state::kAutoDispose);

}  // namespace tavu
