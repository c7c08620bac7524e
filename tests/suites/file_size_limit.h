#pragma once
// A full disk for the tests, without mounting one: while a FileSizeLimit lives, no file of this
// process may grow past the given size, and a write beyond it fails (EFBIG) the way it does on a
// full disk (ENOSPC), also for data that was buffered and reaches the file only when it is
// flushed or closed. Pipes and sockets are not files: logs and loopback peers go on working.

#include <csignal>

#include <sys/resource.h>

namespace tavu::testing {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit &) = delete;
  FileSizeLimit &operator=(const FileSizeLimit &) = delete;

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = nullptr;
};

}  // namespace tavu::testing
