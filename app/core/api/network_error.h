#pragma once
// A failure of the connection itself (time-out, refused, dropped, a fault of the HTTP client)
// where the API passes it on without a user message of its own: the audio download, and the
// avatar upload's client faults. Its text is the network layer's.

#include <stdexcept>

namespace tavu {

class NetworkError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tavu
