/*
 * Maps a final SIP status to a cause name: listed codes first, then any remaining 3xx as
 * Redirected, everything else as SIP Failure Code.
 */
#include "platform/sipua/cause_names.h"

namespace tavu::sipua::causes {

QString causeForStatus(int status) {
  switch (status) {
    case 487: return kCanceled;
    case 486:
    case 600: return kBusy;
    case 403:
    case 603: return kRejected;
    case 404:
    case 604: return kNotFound;
    case 410:
    case 480: return kUnavailable;
    case 484: return kAddressIncomplete;
    case 408: return kRequestTimeout;
    case 401:
    case 407: return kAuthenticationError;
    case 488:
    case 606: return kIncompatibleSdp;
    default: break;
  }
  // For example, 302 lands here as Redirected, while 500 or 699 fall through to SIP Failure Code.
  if (status >= 300 && status < 400) return kRedirected;
  return kSipFailureCode;
}

}  // namespace tavu::sipua::causes
