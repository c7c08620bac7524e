#pragma once
// The published session of a value of sessionProvider, for the data providers.

#include "core/session/session_providers.h"

namespace tavu {

// The session in `value`, or null while signed out, restoring or failed.
inline const PhoneSession *signedInSession(const state::AsyncValue<std::optional<PhoneSession>> &value) {
  const auto *session = value.valueOrNull();
  return session && *session && (*session)->api ? &**session : nullptr;
}

}  // namespace tavu
