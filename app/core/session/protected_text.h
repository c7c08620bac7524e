#pragma once
// A secret as it stands in a saved file: the UTF-8 bytes protected for the current user, as
// base64 text. An empty secret stays the empty text (there is nothing to hide, and not every
// protection backend accepts zero bytes).

#include "platform/protect/data_protector.h"

#include <string>

namespace tavu {

// Throws platform::ProtectionError when the secret cannot be protected.
std::string protectText(const platform::DataProtector &protector, const std::string &secret);
// Throws platform::ProtectionError when the text is not base64 or was not protected for this user.
std::string unprotectText(const platform::DataProtector &protector, const std::string &sealed);

}  // namespace tavu
