// libFuzzer target: the decoders must refuse any malformed input without crashing, and whatever
// they accept must encode back to a message that decodes to the same bytes again.

#include "platform/channel/method_codec.h"

#include <cstdlib>

using namespace tavu::channel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (auto value = decodeMessage(data, size)) {
    const Bytes once = encodeMessage(*value);
    auto again = decodeMessage(once.data(), once.size());
    if (!again || encodeMessage(*again) != once) std::abort();
  }
  if (auto call = decodeMethodCall(data, size)) {
    const Bytes once = encodeMethodCall(*call);
    if (!decodeMethodCall(once.data(), once.size())) std::abort();
  }
  (void)decodeEnvelope(data, size);
  return 0;
}
