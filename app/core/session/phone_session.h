#pragma once
// The signed-in state: the SIP accounts of the registrable lines, the API client and the profile.
// An immutable value that only the session controller makes.

#include "core/api/phone_profile.h"
#include "core/api/tavu_api.h"
#include "core/sip/sip_account.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace tavu {

struct PhoneSession {
  QList<SipAccount> accounts;  // never empty in a published session
  std::optional<TavuApi> api;
  std::optional<PhoneProfile> profile;

  // The profile's first line's extension; else the first account's user name.
  QString extension() const;
  // The API client's server address; else the first account's WebSocket address.
  QString server() const;
  // The profile's display name; else the first account's display name, else its user name.
  QString displayName() const;
  // The extensions of all the profile's lines; else the first account's user name.
  QSet<QString> ownExtensions() const;
  // The same accounts and client with a new profile.
  PhoneSession withProfile(PhoneProfile fresh) const;

  bool operator==(const PhoneSession &) const = default;
};

// The SIP accounts of the profile's registrable lines, in line order; none without a profile.
QList<SipAccount> registrableAccounts(const PhoneProfile *profile);

}  // namespace tavu
