#pragma once
// Repeated calls: consecutive calls of one day with the same number key fold into one run.

#include "core/api/call_record.h"
#include "core/call_ui/day_grouping.h"

#include <QList>
#include <QString>

#include <variant>

namespace tavu {

// A run of two or more consecutive calls with the same number key, newest first.
struct CallGroup {
  QList<CallRecord> calls;

  const CallRecord &latest() const { return calls.first(); }
  // The latest call's id, "+", and the number of calls: a call that joins the run changes it.
  QString key() const { return latest().id + QLatin1Char('+') + QString::number(calls.size()); }

  bool operator==(const CallGroup &) const = default;
};

using HistoryItem = std::variant<DayHeading, CallRecord, CallGroup>;

// The day-grouped list with each run of calls whose number key equals that of the run's first
// call replaced by a CallGroup; a run of one stays a call. A day heading ends a run, so runs
// never cross days.
QList<HistoryItem> mergeRepeatedCalls(const QList<DayGrouped<CallRecord>> &items);

}  // namespace tavu
