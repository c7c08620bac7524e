/*
 * Derives what is shown about the signed-in user from a session. It prefers the profile, or the
 * API client for the server address, and otherwise takes the first SIP account. With neither, each
 * getter returns empty text or an empty set.
 */
#include "core/session/phone_session.h"

namespace tavu {
namespace {

// Points into the list, so it is valid only while `accounts` lives; it is null for an empty list.
const SipAccount *firstAccount(const QList<SipAccount> &accounts) {
  return accounts.isEmpty() ? nullptr : &accounts.first();
}

}  // namespace

QString PhoneSession::extension() const {
  if (profile && !profile->lines.isEmpty()) return profile->lines.first().extension;
  const SipAccount *first = firstAccount(accounts);
  return first ? first->username : QString();
}

QString PhoneSession::server() const {
  if (api) return api->server();
  const SipAccount *first = firstAccount(accounts);
  return first ? first->wssUrl : QString();
}

QString PhoneSession::displayName() const {
  if (profile) return profile->displayName;
  const SipAccount *first = firstAccount(accounts);
  if (!first) return {};
  return first->displayName.value_or(first->username);
}

QSet<QString> PhoneSession::ownExtensions() const {
  QSet<QString> own;
  if (profile) {
    // Every line's extension is included, whether the line is registrable or not.
    for (const PhoneLine &line : profile->lines) own.insert(line.extension);
    return own;
  }
  if (const SipAccount *first = firstAccount(accounts)) own.insert(first->username);
  return own;
}

PhoneSession PhoneSession::withProfile(PhoneProfile fresh) const { return PhoneSession{accounts, api, std::move(fresh)}; }

QList<SipAccount> registrableAccounts(const PhoneProfile *profile) {
  QList<SipAccount> accounts;
  if (!profile) return accounts;
  // Lines without SIP details are skipped, and the order follows the profile.
  for (const PhoneLine &line : profile->lines)
    if (line.sip) accounts.append(*line.sip);
  return accounts;
}

}  // namespace tavu
