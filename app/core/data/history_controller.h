#pragma once
// The call history: the one paged list. The controller loads the first page and appends further
// pages when asked.

#include "core/api/history_page.h"
#include "core/api/tavu_api.h"
#include "platform/state/state.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>

namespace tavu {

// The page the server's answer for `offset` makes the next one: a next offset that does not move
// past `offset` would ask for the same records again and again, so it counts as none.
std::optional<std::int64_t> advancingOffset(const std::optional<std::int64_t> &next, std::int64_t offset);
// `page` with the received page appended: received records whose id the page already holds are
// left out (a repeat inside the received page stays), the page count rises by one.
HistoryPage appendPage(const HistoryPage &page, const HistoryResult &received, std::int64_t offset);

class HistoryController : public state::AsyncNotifier<HistoryPage> {
 public:
  // The first page of the signed-in session's history (the empty page while signed out). Runs
  // again for every new session value and on the server's calls and connected events; a reload
  // drops the pages loadMore added.
  QCoro::Task<HistoryPage> build(state::Ref &ref) override;

  // Appends the next page. Does nothing without a page, a client or a next offset, while a page
  // is already loading or while the first page loads again. A failure only clears loadingMore (it
  // is logged, not reported). An answer that arrives after a reload began is dropped. Never
  // throws.
  QCoro::Task<void> loadMore();

 private:
  void publish(HistoryPage page);
};

extern const state::AsyncNotifierProvider<HistoryController> historyProvider;

}  // namespace tavu
