#pragma once
// SIGTERM and SIGINT as a request to quit in order. A desktop session's log-out sends SIGTERM and
// a terminal's Ctrl+C sends SIGINT; either would end the program at once, without unregistering
// its lines. The handlers only write a byte to a pipe, which the event loop watches (fd()); once
// the loop has seen it, the program quits as its "Quit Tavu" does. Each handler is taken away as
// it runs, so a second signal of the same kind ends a program that hangs in its quit.

#include <memory>

namespace tavu::host {

class QuitSignals {
 public:
  // Installs the handlers; null when the pipe cannot be made (the signals then keep their
  // default action). One instance at a time; its destructor puts the default actions back.
  static std::unique_ptr<QuitSignals> Install();
  ~QuitSignals();
  QuitSignals(const QuitSignals &) = delete;
  QuitSignals &operator=(const QuitSignals &) = delete;

  // Readable once a signal arrived.
  int fd() const { return read_fd_; }
  // Empties the pipe; true when a signal had arrived.
  bool Take();

 private:
  QuitSignals(int read_fd, int write_fd) : read_fd_(read_fd), write_fd_(write_fd) {}
  int read_fd_;
  int write_fd_;
};

}  // namespace tavu::host
