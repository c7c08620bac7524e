#pragma once
// Grouping a list by day: the items in their order with a day heading before the first item and
// before every item whose heading differs from that of the item before it. Equal headings that
// are not adjacent get a heading each time.

#include "core/call_ui/time_format.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <utility>
#include <variant>

namespace tavu {

// An entry of a grouped list that stands for a day heading (shown by DayHeader).
struct DayHeading {
  QString text;
  friend bool operator==(const DayHeading &, const DayHeading &) = default;
};

template <class T>
using DayGrouped = std::variant<DayHeading, T>;

// `dateOf(item)` gives the moment an item belongs to; the headings are dayHeading of it.
template <class T, class DateOf>
QList<DayGrouped<T>> groupByDay(const QList<T> &items, DateOf dateOf, const QDateTime &now, const QTimeZone &zone) {
  QList<DayGrouped<T>> out;
  out.reserve(items.size() * 2);
  QString previous;
  bool first = true;
  for (const T &item : items) {
    QString heading = dayHeading(dateOf(item), now, zone);
    if (first || heading != previous) out.append(DayHeading{heading});
    first = false;
    previous = std::move(heading);
    out.append(item);
  }
  return out;
}

}  // namespace tavu
