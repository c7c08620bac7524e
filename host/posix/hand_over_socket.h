#pragma once
// The hand-over between two starts over a Unix socket: the record is the tag (four bytes
// "TAVU"), the data size (32-bit little-endian) and the data (the link's UTF-8 text and a zero
// byte); the receiver answers one byte once it has looked at the record (1 taken, 0 refused).
// Both ends check that the other runs as the same user.

#include "host/core/hand_over.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tavu::host {

inline constexpr int kHandOverTimeoutMs = 3000;

// Offers `link` to a running instance listening on `socketPath`: taken or refused by its answer
// within `timeoutMs`; not delivered when none listens, it runs as another user, or it does not
// answer in time (hung). A link longer than kMaxLinkBytes is refused without being sent.
HandOver ForwardLinkToRunningInstance(const std::string &socketPath, const std::string &link,
                                      int timeoutMs = kHandOverTimeoutMs);

class HandOverServer {
 public:
  // Looks at one record: true when it was a hand-over and was taken.
  using RecordHandler = std::function<bool(uint64_t tag, const void *data, size_t size)>;

  // Listens on `socketPath`; nothing when another live instance holds it or the path is unusable.
  // A socket left behind by an instance that is gone is replaced.
  static std::unique_ptr<HandOverServer> Listen(const std::string &socketPath);
  ~HandOverServer();
  HandOverServer(const HandOverServer &) = delete;
  HandOverServer &operator=(const HandOverServer &) = delete;

  int fd() const { return fd_; }
  // Accepts one waiting connection (the socket is readable) and answers it.
  void AcceptOne(const RecordHandler &handle);

 private:
  HandOverServer(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  int fd_;
  std::string path_;
};

}  // namespace tavu::host
