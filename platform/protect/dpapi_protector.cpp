/*
 * Seals and unseals bytes with the Windows data-protection API. Both directions go through
 * callApi, which copies the API's output into a vector and then wipes and frees the API's buffer;
 * unprotect refuses empty input first.
 */
#include "platform/protect/dpapi_protector.h"

#include <windows.h>
#include <dpapi.h>

#include <limits>
#include <string>

namespace tavu::platform {
namespace {

Bytes callApi(bool seal, const Bytes &input) {
  // DATA_BLOB holds its length as a DWORD, so a larger input could not be described.
  if (input.size() > std::numeric_limits<DWORD>::max()) throw ProtectionError("secret too large");
  DATA_BLOB in{static_cast<DWORD>(input.size()), const_cast<BYTE *>(input.data())};
  DATA_BLOB out{0, nullptr};
  const BOOL ok = seal ? CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)
                       : CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out);
  if (!ok) {
    // The error is read right after the failed call, before anything else can overwrite it.
    const DWORD error = GetLastError();
    throw ProtectionError(std::string(seal ? "cannot protect" : "cannot unprotect") + " (error " +
                          std::to_string(error) + ")");
  }
  Bytes result(out.pbData, out.pbData + out.cbData);
  if (out.pbData) {
    // The API allocates this buffer; it is wiped before LocalFree so that unsealed secrets don't
    // linger in freed memory.
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
  }
  return result;
}

}  // namespace

Bytes DpapiProtector::protect(const Bytes &plain) const { return callApi(true, plain); }

Bytes DpapiProtector::unprotect(const Bytes &sealed) const {
  // Empty input is refused here with its own message rather than being passed to the API.
  if (sealed.empty()) throw ProtectionError("cannot unprotect: empty");
  return callApi(false, sealed);
}

std::unique_ptr<DataProtector> makeUserDataProtector() { return std::make_unique<DpapiProtector>(); }

}  // namespace tavu::platform
