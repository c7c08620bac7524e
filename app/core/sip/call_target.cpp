/*
 * Normalizes what the user dials: it strips a short alias prefix from national numbers, shortens
 * long targets for the log, and turns a bare number into a SIP address on the line's domain.
 */
#include "core/sip/call_target.h"

#include <QRegularExpression>

namespace tavu {

QString stripAliasPrefix(const QString &number) {
  // The lookahead only checks the rest, so capturedLength is the prefix alone. For
  // "#309121234567", "#309" and "#30" fail the lookahead, "#3" matches, and 2 characters are cut.
  static const QRegularExpression prefix(QStringLiteral("^[*#][0-9]{1,3}(?=(0|\\+?98)[1-9][0-9]{9}$)"));
  const auto match = prefix.match(number);
  if (!match.hasMatch()) return number;
  return number.mid(match.capturedLength());
}

QString targetHead(const QString &target) {
  constexpr int kShown = 20;
  return target.size() <= kShown ? target : target.left(kShown) + QStringLiteral("…");
}

QString callTarget(const QString &target, const QString &domain) {
  if (target.startsWith(QLatin1String("sip:")) || target.contains(QLatin1Char('@'))) return target;
  return QStringLiteral("sip:") + target + QLatin1Char('@') + domain;
}

}  // namespace tavu
