#pragma once
// Choices as a select or a filter bar shows them: a value and an English label each, and a list
// model of them with the roles "value" and "label".
//
// Values are any QVariant; an invalid or null QVariant stands for "no value".

#include "core/widgets/row_list.h"

#include <QString>
#include <QVariant>

namespace tavu {

bool isNoValue(const QVariant &value);
// Two values name the same choice: both are "no value", or they are equal: numbers by value,
// anything else only with the same type (the text "1" is not the number 1).
bool sameChoice(const QVariant &a, const QVariant &b);

// A choice, or an entry of a select's menu (the "no value" entry has an invalid value).
struct SelectOption {
  QVariant value;
  QString label;
  friend bool operator==(const SelectOption &a, const SelectOption &b) {
    return a.label == b.label && sameChoice(a.value, b.value);
  }
};

class OptionList : public RowList<SelectOption> {
 public:
  explicit OptionList(QObject *parent = nullptr);
};

}  // namespace tavu
