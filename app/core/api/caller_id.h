#pragma once
// A number the user may present on a line, with the dial prefix that selects it on the telephone
// system.

#include "core/api/json.h"

#include <QString>

namespace tavu {

struct CallerId {
  QString number;
  QString prefix;  // empty when the caller ID needs none

  // What to dial to call `target` with this caller ID: the prefix goes in front of a national
  // number (leading 0, 98 or +98, then ten digits starting 1-9); anything else is dialled as it is.
  QString dialTarget(const QString &target) const;

  // `text` without every character that is not a decimal digit.
  static QString digits(const QString &text);

  static CallerId fromJson(const Json &json);

  bool operator==(const CallerId &) const = default;
};

// A national number: "^(0|\+?98)[1-9]\d{9}$" (ASCII digits only).
bool isNationalNumber(const QString &number);

}  // namespace tavu
