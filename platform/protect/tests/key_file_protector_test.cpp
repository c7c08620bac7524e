/*
 * Checks KeyFileProtector against a fresh directory per test, made by mkdtemp in SetUp and removed
 * whole in TearDown, so no key file carries over from one test to the next. Several tests build
 * two protectors on one folder to show that the key lives in the file and not in the object, and
 * others damage the sealed bytes or the key file to show each failure surfaces as ProtectionError.
 */
#include "platform/protect/key_file_protector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>

namespace tavu::platform {
namespace {

namespace fs = std::filesystem;

Bytes bytesOf(const std::string &text) { return Bytes(text.begin(), text.end()); }

// Masks to the permission bits so file-type bits never enter the comparison; EXPECT is used
// because ASSERT cannot sit in a function that returns a value, and a failed stat leaves st
// zeroed, giving mode 0.
mode_t modeOf(const fs::path &path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 0777;
}

class KeyFileProtectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the trailing XXXXXX in place, so the string's own buffer is passed and
    // afterwards holds the created path.
    std::string pattern = (fs::temp_directory_path() / "tavu-protect-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
};

TEST_F(KeyFileProtectorTest, RoundTripsSecretsOfEveryShape) {
  const KeyFileProtector protector(root_ / "keys");
  Bytes binary(4096);
  // Truncating i * 7 to a byte cycles through all 256 values, since 7 is odd, so the binary secret
  // covers every byte value.
  for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<std::uint8_t>(i * 7);
  for (const Bytes &secret : {Bytes{}, bytesOf("s3cret-token"), bytesOf("رمز عبور ۱۲۳"), binary}) {
    const Bytes sealed = protector.protect(secret);
    EXPECT_EQ(protector.unprotect(sealed), secret);
    if (!secret.empty()) {
      // Skipped for the empty secret because std::search with an empty pattern matches at the
      // start, which would never equal end.
      EXPECT_EQ(std::search(sealed.begin(), sealed.end(), secret.begin(), secret.end()), sealed.end())
          << "the plain secret shows in the sealed bytes";
    }
  }
}

TEST_F(KeyFileProtectorTest, SealsTheSameSecretDifferentlyEachTime) {
  const KeyFileProtector protector(root_ / "keys");
  // Two seals of one secret must differ, so each protect has to draw a new nonce.
  EXPECT_NE(protector.protect(bytesOf("token")), protector.protect(bytesOf("token")));
}

TEST_F(KeyFileProtectorTest, MakesAKeyOnlyTheUserCanRead) {
  const KeyFileProtector protector(root_ / "keys");
  protector.protect(bytesOf("x"));
  EXPECT_EQ(modeOf(root_ / "keys"), 0700u);
  EXPECT_EQ(modeOf(protector.keyFile()), 0600u);
  // 32 bytes is the bare 256-bit key with nothing around it.
  EXPECT_EQ(fs::file_size(protector.keyFile()), 32u);
}

TEST_F(KeyFileProtectorTest, TightensAnOpenFolderOfTheUser) {
  fs::create_directories(root_ / "keys");
  ::chmod((root_ / "keys").c_str(), 0755);
  // A temporary is enough: only protect creates the key, and that step tightens the existing 0755
  // folder.
  KeyFileProtector(root_ / "keys").protect(bytesOf("x"));
  EXPECT_EQ(modeOf(root_ / "keys"), 0700u);
}

TEST_F(KeyFileProtectorTest, KeyOutlivesTheProtectorThatMadeIt) {
  const Bytes sealed = KeyFileProtector(root_ / "keys").protect(bytesOf("token"));
  EXPECT_EQ(KeyFileProtector(root_ / "keys").unprotect(sealed), bytesOf("token"));
}

TEST_F(KeyFileProtectorTest, AnotherKeyCannotUnprotect) {
  const Bytes sealed = KeyFileProtector(root_ / "mine").protect(bytesOf("token"));
  const KeyFileProtector other(root_ / "theirs");
  // The other folder gets a key of its own, so the failure below comes from a wrong key and not a
  // missing one.
  other.protect(bytesOf("their own"));
  EXPECT_THROW(other.unprotect(sealed), ProtectionError);
}

TEST_F(KeyFileProtectorTest, UnprotectWithoutAKeyFailsAndMakesNone) {
  const Bytes sealed = KeyFileProtector(root_ / "mine").protect(bytesOf("token"));
  const KeyFileProtector fresh(root_ / "fresh");
  EXPECT_THROW(fresh.unprotect(sealed), ProtectionError);
  EXPECT_FALSE(fs::exists(fresh.keyFile()));
}

TEST_F(KeyFileProtectorTest, AnyChangedByteFailsToUnprotect) {
  const KeyFileProtector protector(root_ / "keys");
  const Bytes sealed = protector.protect(bytesOf("token"));
  for (std::size_t i = 0; i < sealed.size(); ++i) {
    Bytes changed = sealed;
    // Flips one bit at each offset in turn, across the prefix, nonce, cipher text and tag alike.
    changed[i] ^= 0x01;
    EXPECT_THROW(protector.unprotect(changed), ProtectionError) << "byte " << i;
  }
  EXPECT_THROW(protector.unprotect(Bytes(sealed.begin(), sealed.end() - 1)), ProtectionError);
  EXPECT_THROW(protector.unprotect(Bytes{}), ProtectionError);
  // "token" is 5 bytes, below the 4 + 12 + 16 = 32 bytes of even an empty sealed blob.
  EXPECT_THROW(protector.unprotect(bytesOf("token")), ProtectionError);
}

TEST_F(KeyFileProtectorTest, RefusesAKeyFileOthersCanRead) {
  const KeyFileProtector maker(root_ / "keys");
  const Bytes sealed = maker.protect(bytesOf("token"));
  ::chmod(maker.keyFile().c_str(), 0644);
  const KeyFileProtector reader(root_ / "keys");
  EXPECT_THROW(reader.protect(bytesOf("token")), ProtectionError);
  EXPECT_THROW(reader.unprotect(sealed), ProtectionError);
  try {
    reader.protect(bytesOf("token"));
    ADD_FAILURE() << "an open key was used";
  } catch (const ExposedKeyError &e) {
    EXPECT_EQ(e.keyFile(), maker.keyFile().string());
  }
}

TEST_F(KeyFileProtectorTest, RefusesADamagedKeyFile) {
  fs::create_directories(root_ / "keys");
  ::chmod((root_ / "keys").c_str(), 0700);
  {
    std::ofstream out(root_ / "keys" / "user.key", std::ios::binary);
    // Five bytes instead of the 32 a key needs.
    out << "short";
  }
  ::chmod((root_ / "keys" / "user.key").c_str(), 0600);
  EXPECT_THROW(KeyFileProtector(root_ / "keys").protect(bytesOf("token")), ProtectionError);
}

}  // namespace
}  // namespace tavu::platform
