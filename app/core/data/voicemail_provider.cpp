/*
 * Loads the signed-in user's voicemails through the API and shares them as a future provider. It
 * gives an empty list while there is no API, and reloads on voicemail and connected events.
 */
#include "core/data/voicemail_provider.h"

#include "core/events/reload_on.h"
#include "core/session/session_providers.h"

namespace tavu {
namespace {

QCoro::Task<QList<Voicemail>> loadVoicemails(state::Ref &ref) {
  const std::optional<TavuApi> api = ref.watch(apiProvider);
  if (!api) co_return QList<Voicemail>{};
  reloadOn(ref, {topic::voicemail, topic::connected});
  co_return co_await api->voicemails();
}

}  // namespace

const state::FutureProvider<QList<Voicemail>> voicemailProvider(QStringLiteral("voicemailProvider"), loadVoicemails);

}  // namespace tavu
