#include "core/data/history_controller.h"

#include "core/data/signed_in.h"
#include "core/events/reload_on.h"
#include "core/session/session_providers.h"

#include <QLoggingCategory>
#include <QSet>

Q_LOGGING_CATEGORY(lcHistory, "tavu.data.history")

namespace tavu {

std::optional<std::int64_t> advancingOffset(const std::optional<std::int64_t> &next, std::int64_t offset) {
  if (next && *next > offset) return next;
  return std::nullopt;
}

HistoryPage appendPage(const HistoryPage &page, const HistoryResult &received, std::int64_t offset) {
  QSet<QString> known;
  for (const CallRecord &call : page.calls) known.insert(call.id);
  HistoryPage longer;
  longer.calls = page.calls;
  for (const CallRecord &call : received.calls)
    if (!known.contains(call.id)) longer.calls.append(call);
  longer.nextOffset = advancingOffset(received.nextOffset, offset);
  longer.page = page.page + 1;
  longer.loadingMore = false;
  return longer;
}

QCoro::Task<HistoryPage> HistoryController::build(state::Ref &ref) {
  // The whole session is watched: a refreshed profile (new own extensions) loads the list again.
  const auto value = ref.watch(sessionProvider);
  const PhoneSession *session = signedInSession(value);
  if (!session) co_return HistoryPage{};
  reloadOn(ref, {topic::calls, topic::connected});
  const TavuApi api = *session->api;
  const QSet<QString> own = session->ownExtensions();
  try {
    const HistoryResult first = co_await api.history(own, 0);
    HistoryPage page;
    page.calls = first.calls;
    page.nextOffset = advancingOffset(first.nextOffset, 0);
    co_return page;
  } catch (...) {
    // A loadMore that was running when this reload began has been dropped; the page kept beside
    // the error must not go on claiming that one is loading, or no further page could be asked.
    if (ref.mounted()) {
      if (const HistoryPage *kept = state().valueOrNull(); kept && kept->loadingMore)
        setState(state::AsyncValue<HistoryPage>::data(kept->copyWith(false)).asLoading());
    }
    throw;
  }
}

QCoro::Task<void> HistoryController::loadMore() {
  if (!mounted()) co_return;
  // The build this attempt belongs to: a reload or sign-out ends it, and the pages of an ended
  // build must never be appended to the fresh first page.
  const state::Ref build = ref();
  if (!build.mounted()) co_return;
  // While the first page loads (again) its answer replaces the list; a page asked now would
  // belong to the list being replaced.
  if (state().isLoading()) co_return;
  const HistoryPage *current = state().valueOrNull();
  const auto sessionValue = build.read(sessionProvider);
  const PhoneSession *session = signedInSession(sessionValue);
  if (!current || !session) co_return;
  if (!current->nextOffset || current->loadingMore) co_return;

  const HistoryPage before = *current;
  const std::int64_t offset = *before.nextOffset;
  const TavuApi api = *session->api;
  const QSet<QString> own = session->ownExtensions();
  publish(before.copyWith(true));
  try {
    const HistoryResult received = co_await api.history(own, offset);
    if (!build.mounted()) co_return;
    publish(appendPage(before, received, offset));
  } catch (const std::exception &e) {
    qCInfo(lcHistory) << "the next page of the call history failed:" << e.what();
    if (build.mounted()) publish(before);
  } catch (...) {
    qCInfo(lcHistory) << "the next page of the call history failed";
    if (build.mounted()) publish(before);
  }
}

void HistoryController::publish(HistoryPage page) { setState(state::AsyncValue<HistoryPage>::data(std::move(page))); }

const state::AsyncNotifierProvider<HistoryController> historyProvider(QStringLiteral("historyProvider"));

}  // namespace tavu
