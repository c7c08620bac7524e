#pragma once
// Writes a message byte by byte, as the tests spell out the wire format.

#include "platform/channel/standard_codec.h"

#include <initializer_list>

inline tavu::channel::Bytes bytesOf(std::initializer_list<int> values) {
  tavu::channel::Bytes out;
  for (int v : values) out.push_back(uint8_t(v));
  return out;
}
