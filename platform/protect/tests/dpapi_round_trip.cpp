// Runs under Wine: the Windows backend seals and opens secrets of the current user, and rejects
// damaged blobs. Qt-free and without a test framework, so it cross-compiles on its own.
#include "platform/protect/dpapi_protector.h"

#include <cstdio>
#include <string>

using tavu::platform::Bytes;
using tavu::platform::DpapiProtector;
using tavu::platform::ProtectionError;

namespace {

int failures = 0;

void check(bool ok, const char *what) {
  std::printf("%s: %s\n", ok ? "PASS" : "FAIL", what);
  if (!ok) ++failures;
}

bool rejects(const DpapiProtector &p, const Bytes &sealed) {
  try {
    p.unprotect(sealed);
    return false;
  } catch (const ProtectionError &) {
    return true;
  }
}

}  // namespace

int main() {
  const DpapiProtector protector;
  const std::string token = "bearer-t0ken \xd8\xb1\xd9\x85\xd8\xb2";
  const Bytes secret(token.begin(), token.end());
  try {
    const Bytes sealed = protector.protect(secret);
    check(sealed != secret && sealed.size() > secret.size(), "protected bytes differ from the secret");
    check(protector.unprotect(sealed) == secret, "round trip gives the secret back");
    check(DpapiProtector().unprotect(sealed) == secret, "a second instance opens it (same user)");

    Bytes damaged = sealed;
    damaged[damaged.size() / 2] ^= 0x5a;
    check(rejects(protector, damaged), "a damaged blob is rejected");
    check(rejects(protector, Bytes(sealed.begin(), sealed.begin() + sealed.size() / 2)), "a cut blob is rejected");
    check(rejects(protector, secret), "plain bytes are rejected");
    check(rejects(protector, Bytes{}), "empty input is rejected");

    const Bytes one{0x00};
    check(protector.unprotect(protector.protect(one)) == one, "a one-byte secret round-trips");
  } catch (const std::exception &e) {
    std::printf("FAIL: unexpected error: %s\n", e.what());
    ++failures;
  }
  std::printf("%d failure(s)\n", failures);
  return failures == 0 ? 0 : 1;
}
