#pragma once
// The loaded part of the call history.

#include "core/api/call_record.h"

#include <QList>

#include <cstdint>
#include <optional>

namespace tavu {

struct HistoryPage {
  QList<CallRecord> calls;             // newest first, as the server sends them
  std::optional<std::int64_t> nextOffset;  // none: there is no more
  int page = 1;                        // pages loaded, counting from 1
  bool loadingMore = false;

  HistoryPage copyWith(bool newLoadingMore) const {
    HistoryPage copy = *this;
    copy.loadingMore = newLoadingMore;
    return copy;
  }

  bool operator==(const HistoryPage &) const = default;
};

}  // namespace tavu
