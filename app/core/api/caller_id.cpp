/*
 * Builds dial strings for a chosen caller ID and reads caller IDs from the server's JSON.
 */
#include "core/api/caller_id.h"

#include "core/api/json_read.h"

#include <QRegularExpression>

namespace tavu {

bool isNationalNumber(const QString &number) {
  static const QRegularExpression national(QStringLiteral("^(0|\\+?98)[1-9][0-9]{9}$"));
  return national.match(number).hasMatch();
}

QString CallerId::dialTarget(const QString &target) const {
  // The prefix is added only when there is one and the target matches the national pattern; any
  // other target is dialled unchanged.
  if (!prefix.isEmpty() && isNationalNumber(target)) return prefix + target;
  return target;
}

QString CallerId::digits(const QString &text) {
  QString out;
  for (const QChar c : text)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out.append(c);
  return out;
}

CallerId CallerId::fromJson(const Json &json) {
  json::requireObject(json, "callerIds item");
  // The number is required; a missing prefix becomes empty.
  return CallerId{json::requireString(json, "number"), json::stringOr(json, "prefix")};
}

}  // namespace tavu
