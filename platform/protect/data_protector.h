#pragma once
// Per-user protection of small secrets (the bearer token, SIP passwords) before they are written
// to disk. Protected bytes can be turned back only by the same user on the same machine; bytes
// protected by another user or key, or damaged ones, fail to unprotect. There is no plain-text
// fallback: when protection is not possible the caller gets an error, never the secret unchanged.
//
// Not every backend accepts an empty secret (the Windows API may refuse zero bytes), so callers
// keep empty secrets out of it.
//
// Qt-free on purpose: the Windows backend is cross-compiled on its own and run under Wine.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tavu::platform {

using Bytes = std::vector<std::uint8_t>;

class ProtectionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The protection key is refused because its permissions are too open: others may read it, or it
// is not the user's own. It names the key's file, so that the user can be told which one to mend.
class ExposedKeyError : public ProtectionError {
 public:
  ExposedKeyError(const std::string &what, std::string keyFile) : ProtectionError(what), keyFile_(std::move(keyFile)) {}
  const std::string &keyFile() const { return keyFile_; }

 private:
  std::string keyFile_;
};

// The protection key could not be written (a full disk, a folder that cannot be made): nothing
// is wrong with protection itself.
class KeyNotWrittenError : public ProtectionError {
 public:
  using ProtectionError::ProtectionError;
};

class DataProtector {
 public:
  virtual ~DataProtector() = default;
  // Throws ProtectionError when the bytes cannot be protected.
  virtual Bytes protect(const Bytes &plain) const = 0;
  // Throws ProtectionError when the bytes were not protected for this user, or are damaged.
  virtual Bytes unprotect(const Bytes &sealed) const = 0;
};

// The operating system's protection for the current user: the data-protection API in the
// current user's scope on Windows, the key-file stand-in elsewhere.
std::unique_ptr<DataProtector> makeUserDataProtector();

}  // namespace tavu::platform
