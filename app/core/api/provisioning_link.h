#pragma once
// A provisioning link: tavu://provision?server=<address>&code=<connection code>.

#include <QString>

#include <optional>

namespace tavu {

struct ProvisioningLink {
  QString server;  // as the link gives it, not yet normalised
  QString code;

  // The link in `text`, or none for anything that is not a complete provisioning link.
  static std::optional<ProvisioningLink> tryParse(const QString &text);

  bool operator==(const ProvisioningLink &) const = default;
};

}  // namespace tavu
