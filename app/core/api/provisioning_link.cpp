#include "core/api/provisioning_link.h"

#include <QUrl>
#include <QUrlQuery>

namespace tavu {

std::optional<ProvisioningLink> ProvisioningLink::tryParse(const QString &text) {
  const QUrl url(text.trimmed(), QUrl::StrictMode);
  if (!url.isValid()) return std::nullopt;
  if (url.scheme().toLower() != QLatin1String("tavu") || url.host().toLower() != QLatin1String("provision"))
    return std::nullopt;
  const QUrlQuery query(url);
  const QString server = QStringLiteral("server"), code = QStringLiteral("code");
  if (!query.hasQueryItem(server) || !query.hasQueryItem(code)) return std::nullopt;
  return ProvisioningLink{query.queryItemValue(server, QUrl::FullyDecoded),
                          query.queryItemValue(code, QUrl::FullyDecoded)};
}

}  // namespace tavu
