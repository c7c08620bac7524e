/*
 * Fetches the directory through the API client, or returns an empty result without a request when
 * there is no client. Reload topics are registered only after a client is present.
 */
#include "core/data/directory_provider.h"

#include "core/events/reload_on.h"
#include "core/session/session_providers.h"

namespace tavu {
namespace {

QCoro::Task<DirectoryResult> loadDirectory(state::Ref &ref) {
  const std::optional<TavuApi> api = ref.watch(apiProvider);
  if (!api) co_return DirectoryResult{};
  reloadOn(ref, {topic::calls, topic::status, topic::configuration, topic::directory, topic::connected});
  co_return co_await api->directory();
}

}  // namespace

const state::FutureProvider<DirectoryResult> directoryProvider(QStringLiteral("directoryProvider"), loadDirectory);

}  // namespace tavu
