#pragma once
// The stand-in for per-user data protection where the operating system offers none we use:
// AES-256-GCM under a random 256-bit key that lives in a file only the user can read (0600,
// in a 0700 folder). The key is made on the first protect; unprotect never makes one.
//
// Sealed form: "TVP1" | 12-byte nonce | cipher text | 16-byte tag. The tag covers the prefix,
// so a blob sealed under another key (another user, a replaced key file) fails to open.

#include "platform/protect/data_protector.h"

#include <array>
#include <filesystem>
#include <mutex>
#include <optional>

namespace tavu::platform {

class KeyFileProtector final : public DataProtector {
 public:
  explicit KeyFileProtector(std::filesystem::path keyFolder);

  Bytes protect(const Bytes &plain) const override;
  Bytes unprotect(const Bytes &sealed) const override;

  std::filesystem::path keyFile() const { return folder_ / "user.key"; }

  // $XDG_DATA_HOME/tavu/protect, else ~/.local/share/tavu/protect.
  static std::filesystem::path defaultKeyFolder();

 private:
  using Key = std::array<std::uint8_t, 32>;
  // The key from the file; with create, a new key is written when there is no file yet.
  std::optional<Key> key(bool create) const;

  std::filesystem::path folder_;
  mutable std::mutex mutex_;
  mutable std::optional<Key> cached_;
};

}  // namespace tavu::platform
