/*
 * Folds consecutive calls that share a number key into a CallGroup. `run` gathers the current
 * calls and `close` flushes them as one call or a group; a day heading always closes the run
 * first.
 */
#include "features/recents/call_group.h"

#include "features/recents/call_filter.h"

namespace tavu {

QList<HistoryItem> mergeRepeatedCalls(const QList<DayGrouped<CallRecord>> &items) {
  QList<HistoryItem> out;
  QList<CallRecord> run;
  QString runKey;
  const auto close = [&] {
    if (run.size() == 1) out.append(run.first());
    else if (run.size() > 1) out.append(CallGroup{run});
    run.clear();
  };
  for (const DayGrouped<CallRecord> &item : items) {
    if (const auto *call = std::get_if<CallRecord>(&item)) {
      const QString key = numberKey(call->number);
      // A new key ends the previous run, and the call then starts the next one.
      if (!run.isEmpty() && key != runKey) close();
      if (run.isEmpty()) runKey = key;
      run.append(*call);
    } else {
      close();
      out.append(std::get<DayHeading>(item));
    }
  }
  close();
  return out;
}

}  // namespace tavu
