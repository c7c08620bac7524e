/*
 * Formats a status code and a reason into the single text used in log lines and status errors.
 */
#include "core/sip/cause_text.h"

namespace tavu {

std::optional<QString> causeText(std::optional<int> statusCode, const std::optional<QString> &reason) {
  if (!statusCode && !reason) return std::nullopt;
  if (!statusCode) return *reason;
  // trimmed() drops the trailing space when there is no reason, so 408 alone gives "408".
  return (QString::number(*statusCode) + QLatin1Char(' ') + reason.value_or(QString())).trimmed();
}

std::optional<QString> causeText(const sipua::Cause &cause) {
  return causeText(cause.statusCode, cause.reasonPhrase ? cause.reasonPhrase : cause.cause);
}

QString suffix(const std::optional<QString> &text) {
  if (!text) return {};
  return QStringLiteral(" (") + *text + QLatin1Char(')');
}

}  // namespace tavu
