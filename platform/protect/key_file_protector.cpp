/*
 * Seals secrets with AES-256-GCM under a random per-user key kept in a file of its own. A sealed
 * value is a 4-byte magic, a 12-byte nonce, cipher text as long as the secret and a 16-byte tag;
 * the magic and nonce are authenticated too. key() loads the key under mutex_ and caches it once
 * read; protect creates the key when it is missing, while unprotect never does. Ownership and
 * permissions of the folder and the file are checked whenever the key is loaded from disk.
 */
#include "platform/protect/key_file_protector.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavu::platform {
namespace {

// unprotect rejects values whose first bytes differ from this before it ever needs the key.
constexpr std::uint8_t kMagic[4] = {'T', 'V', 'P', '1'};
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
// The header is 4 + 12 = 16 bytes, so a 10-byte secret seals to 16 + 10 + 16 = 42 bytes.
constexpr std::size_t kHeaderSize = sizeof(kMagic) + kNonceSize;

[[noreturn]] void fail(const std::string &what) { throw ProtectionError(what); }

[[noreturn]] void failErrno(const std::string &what, const std::filesystem::path &path) {
  fail(what + " " + path.string() + ": " + std::strerror(errno));
}

// Closes the descriptor on every path out, including throws.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// ctx is null when allocation failed; each caller tests c.ctx before using it.
struct CipherContext {
  EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
  ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
};

// The folder must be ours and closed to everyone else; one we own is tightened to 0700.
void closeFolder(const std::filesystem::path &folder) {
  struct stat st {};
  // lstat does not follow links, so a symlink in place of the folder fails the S_ISDIR test.
  if (::lstat(folder.c_str(), &st) != 0) failErrno("cannot inspect", folder);
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) fail("key folder is not a folder of this user: " + folder.string());
  // Any group or other bit triggers the chmod: 0755 gives 055, so the folder becomes 0700, while
  // 0700 is left alone.
  if ((st.st_mode & 0077) != 0 && ::chmod(folder.c_str(), 0700) != 0) failErrno("cannot restrict", folder);
}

// Makes every missing folder of the path closed (0700) from the start; folders that exist stay
// as they are.
void makeMissingFolders(const std::filesystem::path &folder) {
  struct stat st {};
  // The recursion stops at the first path that exists; an error other than ENOENT is left for
  // mkdir or closeFolder to report.
  if (::lstat(folder.c_str(), &st) == 0 || errno != ENOENT) return;
  if (folder.has_parent_path() && folder.parent_path() != folder) makeMissingFolders(folder.parent_path());
  // EEXIST is accepted because another process may create the same folder at the same moment.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) failErrno("cannot create", folder);
}

void ensureFolder(const std::filesystem::path &folder) {
  makeMissingFolders(folder);
  // Only the final folder is checked and tightened; ancestors that already existed are left as
  // they were.
  closeFolder(folder);
}

bool writeAll(int fd, const std::uint8_t *data, std::size_t size) {
  while (size > 0) {
    // write may store fewer bytes than asked, so the loop continues from where it stopped. An
    // EINTR retries, and 0 or any other error returns false with errno left for the caller.
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

KeyFileProtector::KeyFileProtector(std::filesystem::path keyFolder) : folder_(std::move(keyFolder)) {}

std::filesystem::path KeyFileProtector::defaultKeyFolder() {
  const char *dataHome = std::getenv("XDG_DATA_HOME");
  std::filesystem::path base;
  // XDG_DATA_HOME is used only when it is an absolute path. Otherwise HOME=/home/u gives
  // /home/u/.local/share/tavu/protect, and "/" stands in for an unset or empty HOME.
  if (dataHome && *dataHome == '/') {
    base = dataHome;
  } else {
    const char *home = std::getenv("HOME");
    base = std::filesystem::path(home && *home ? home : "/") / ".local" / "share";
  }
  return base / "tavu" / "protect";
}

std::optional<KeyFileProtector::Key> KeyFileProtector::key(bool create) const {
  std::lock_guard lock(mutex_);
  // Only a key that was read is cached; a missing key is looked up again on the next call.
  if (cached_) return cached_;
  const std::filesystem::path path = keyFile();

  // The first pass reads an existing key or writes one; the second pass reads back whatever file
  // now holds the place.
  for (int attempt = 0; attempt < 2; ++attempt) {
    // O_NOFOLLOW makes a symlinked key file fail to open, and that error reaches failErrno below.
    Fd file{::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)};
    if (file.fd >= 0) {
      struct stat st {};
      if (::fstat(file.fd, &st) != 0) failErrno("cannot inspect", path);
      // The key file must be a regular file, owned by this user, with no group or other bits; mode
      // 0640, for example, gives ExposedKeyError.
      if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 0077) != 0)
        throw ExposedKeyError("key file is readable by others or not this user's: " + path.string(), path.string());
      Key key{};
      // The file must be exactly the key's size and must be read in one call.
      if (st.st_size != static_cast<off_t>(key.size()) || ::read(file.fd, key.data(), key.size()) != static_cast<ssize_t>(key.size()))
        fail("key file is damaged: " + path.string());
      // A folder opened since the key was made is closed again.
      closeFolder(folder_);
      cached_ = key;
      return cached_;
    }
    if (errno != ENOENT) failErrno("cannot open", path);
    // Reached only without create, so unprotect never makes a key it could not have sealed with.
    if (!create) return std::nullopt;

    // Written under a temporary name and linked into place, so another process never reads a
    // half-written key, and of two processes racing here the first link wins for both.
    try {
      ensureFolder(folder_);
    } catch (const ProtectionError &e) {
      // Folder failures count as a key that could not be written.
      throw KeyNotWrittenError(e.what());
    }
    std::string temp = (folder_ / ".user.key.XXXXXX").string();
    // mkstemp fills in the XXXXXX in place, which is why temp is a mutable string.
    Fd out{::mkstemp(temp.data())};
    if (out.fd < 0) throw KeyNotWrittenError("cannot create " + temp + ": " + std::strerror(errno));
    Key key{};
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) {
      ::unlink(temp.c_str());
      fail("no random bytes for the key");
    }
    // The steps are chained with &&, so the saved errno belongs to the step that failed first.
    const bool written =
        ::fchmod(out.fd, 0600) == 0 && writeAll(out.fd, key.data(), key.size()) && ::fsync(out.fd) == 0;
    const int writeErrno = errno;
    // The buffer is wiped here, and the key actually used is the one read back on the next pass.
    OPENSSL_cleanse(key.data(), key.size());
    // link never replaces an existing file: EEXIST means another process placed its key first, and
    // the next pass reads that key.
    const bool linked = written && ::link(temp.c_str(), path.c_str()) == 0;
    const int linkErrno = errno;
    ::unlink(temp.c_str());
    if (!written) throw KeyNotWrittenError("cannot write key file " + path.string() + ": " + std::strerror(writeErrno));
    if (!linked && linkErrno != EEXIST)
      throw KeyNotWrittenError("cannot place " + path.string() + ": " + std::strerror(linkErrno));
    // Read back what is now in place (ours, or the winner's of a race).
  }
  // Reached when even the second pass found no key file, for instance because it was removed right
  // after being linked.
  fail("cannot read key file: " + path.string());
}

Bytes KeyFileProtector::protect(const Bytes &plain) const {
  // With create true, key() either returns a key or throws, so k is always set.
  const std::optional<Key> k = key(true);
  // This bound keeps every length within the int range that the EVP calls take.
  if (plain.size() > static_cast<std::size_t>(INT32_MAX) - kHeaderSize - kTagSize) fail("secret too large");
  Bytes out(kHeaderSize + plain.size() + kTagSize);
  std::memcpy(out.data(), kMagic, sizeof(kMagic));
  std::uint8_t *nonce = out.data() + sizeof(kMagic);
  // A fresh nonce on each call makes the same secret seal differently each time.
  if (RAND_bytes(nonce, kNonceSize) != 1) fail("no random bytes for the nonce");

  CipherContext c;
  int len = 0;
  std::uint8_t *cipher = out.data() + kHeaderSize;
  // The first init picks the cipher so that the nonce length can be set before the key and nonce
  // go in. The header is passed with a null output as additional data, so a changed magic or nonce
  // fails the tag. GCM writes nothing at Final, and the tag follows the plain.size() bytes of
  // cipher text.
  if (!c.ctx || EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1 ||
      EVP_EncryptInit_ex(c.ctx, nullptr, nullptr, k->data(), nonce) != 1 ||
      EVP_EncryptUpdate(c.ctx, nullptr, &len, out.data(), static_cast<int>(kHeaderSize)) != 1 ||
      EVP_EncryptUpdate(c.ctx, cipher, &len, plain.data(), static_cast<int>(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(c.ctx, cipher + len, &len) != 1 ||
      EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, kTagSize, cipher + plain.size()) != 1)
    fail("cannot protect");
  return out;
}

Bytes KeyFileProtector::unprotect(const Bytes &sealed) const {
  // The format check comes before the key lookup, so foreign or short input (under 32 bytes) fails
  // without touching the key file.
  if (sealed.size() < kHeaderSize + kTagSize || std::memcmp(sealed.data(), kMagic, sizeof(kMagic)) != 0)
    fail("cannot unprotect: unknown form");
  const std::optional<Key> k = key(false);
  if (!k) fail("cannot unprotect: no key for this user");

  const std::size_t cipherSize = sealed.size() - kHeaderSize - kTagSize;
  if (cipherSize > static_cast<std::size_t>(INT32_MAX)) fail("cannot unprotect: too large");
  Bytes plain(cipherSize);
  const std::uint8_t *nonce = sealed.data() + sizeof(kMagic);
  const std::uint8_t *cipher = sealed.data() + kHeaderSize;
  // The tag is the last 16 bytes of the sealed value.
  Bytes tag(cipher + cipherSize, cipher + cipherSize + kTagSize);

  CipherContext c;
  int len = 0;
  // DecryptFinal checks the tag, so a wrong key or any changed byte fails here.
  if (!c.ctx || EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1 ||
      EVP_DecryptInit_ex(c.ctx, nullptr, nullptr, k->data(), nonce) != 1 ||
      EVP_DecryptUpdate(c.ctx, nullptr, &len, sealed.data(), static_cast<int>(kHeaderSize)) != 1 ||
      EVP_DecryptUpdate(c.ctx, plain.data(), &len, cipher, static_cast<int>(cipherSize)) != 1 ||
      EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) != 1 ||
      EVP_DecryptFinal_ex(c.ctx, plain.data() + len, &len) != 1) {
    // The update calls have already written unauthenticated plain text, so it is wiped before the
    // failure.
    OPENSSL_cleanse(plain.data(), plain.size());
    fail("cannot unprotect: not protected for this user, or damaged");
  }
  return plain;
}

std::unique_ptr<DataProtector> makeUserDataProtector() {
  return std::make_unique<KeyFileProtector>(KeyFileProtector::defaultKeyFolder());
}

}  // namespace tavu::platform
