#pragma once
// The base address that every API request is built on, made from whatever the user or a
// provisioning link gives.

#include <QString>

#include <stdexcept>

namespace tavu {

// The text cannot be read as a server address.
class ServerAddressError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Trimmed, "https://" in front when no scheme is given, reduced to scheme, host and port (user
// information, path, query and fragment dropped), without a trailing "/". Normalising twice gives
// the same text.
QString normalizeServerAddress(const QString &text);

// The address without a password in its user information: the form that may be shown or logged.
QString serverWithoutPassword(const QString &server);

}  // namespace tavu
