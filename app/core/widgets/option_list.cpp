/*
 * Defines how choice values compare: an invalid or null QVariant is "no value", numbers of any
 * numeric metatype compare by value, and other values match only with equal metatypes. OptionList
 * exposes each SelectOption's value and label as two roles.
 */
#include "core/widgets/option_list.h"

namespace tavu {
namespace {

// Only the listed metatypes count as numbers; bool and char do not.
bool isNumber(const QVariant &value) {
  switch (value.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Short: case QMetaType::UShort:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool isNoValue(const QVariant &value) { return !value.isValid() || value.isNull(); }

bool sameChoice(const QVariant &a, const QVariant &b) {
  if (isNoValue(a) || isNoValue(b)) return isNoValue(a) && isNoValue(b);
  // QVariant's own == converts between types ("1" equals 1); a choice keeps its kind.
  if (isNumber(a) && isNumber(b)) return a == b;
  return a.metaType() == b.metaType() && a == b;
}

OptionList::OptionList(QObject *parent)
    : RowList<SelectOption>({{"value", [](const SelectOption &o) { return o.value; }},
                             {"label", [](const SelectOption &o) { return QVariant(o.label); }}},
                            parent) {}

}  // namespace tavu
