/*
 * Turns SIGTERM and SIGINT into a byte written to a non-blocking pipe. Install makes the pipe,
 * publishes its write end in a global that the handler reads, and installs one-shot handlers. The
 * event loop polls the read end and calls Take to drain it until read fails. The destructor
 * restores the default actions before it clears the global and closes both ends.
 */
#include "host/posix/quit_signals.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace tavu::host {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT};
volatile sig_atomic_t g_write_fd = -1;

void OnSignal(int signal) {
  // errno is saved and restored because write may change it under whatever code the signal
  // interrupted.
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  if (g_write_fd >= 0) (void)!::write(g_write_fd, &byte, 1);
  errno = saved;
}

void SetAction(void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  for (const int signal : kSignals) ::sigaction(signal, &action, nullptr);
}

}  // namespace

std::unique_ptr<QuitSignals> QuitSignals::Install() {
  if (g_write_fd >= 0) return nullptr;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return nullptr;
  g_write_fd = fds[1];
  SetAction(&OnSignal, SA_RESTART | SA_RESETHAND);
  return std::unique_ptr<QuitSignals>(new QuitSignals(fds[0], fds[1]));
}

QuitSignals::~QuitSignals() {
  SetAction(SIG_DFL, 0);
  g_write_fd = -1;
  ::close(read_fd_);
  ::close(write_fd_);
}

bool QuitSignals::Take() {
  bool arrived = false;
  unsigned char bytes[16];
  for (;;) {
    const ssize_t n = ::read(read_fd_, bytes, sizeof bytes);
    if (n > 0) {
      arrived = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return arrived;
  }
}

}  // namespace tavu::host
