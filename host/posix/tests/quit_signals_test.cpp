#include "host/posix/quit_signals.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <csignal>

using namespace tavu::host;

namespace {

bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

void (*ActionOf(int signal))(int) {
  struct sigaction action {};
  ::sigaction(signal, nullptr, &action);
  return action.sa_handler;
}

// Each signal reaches the event loop as a readable pipe instead of ending the process, once: a
// second signal of the same kind has its default action again.
TEST(QuitSignals, TermAndIntArriveAsARequestToQuit) {
  for (const int signal : {SIGTERM, SIGINT}) {
    const auto signals = QuitSignals::Install();
    ASSERT_TRUE(signals);
    EXPECT_FALSE(QuitSignals::Install()) << "a second set of handlers";
    EXPECT_FALSE(Readable(signals->fd()));
    EXPECT_FALSE(signals->Take());
    ASSERT_EQ(::raise(signal), 0);
    EXPECT_TRUE(Readable(signals->fd()));
    EXPECT_TRUE(signals->Take());
    EXPECT_FALSE(signals->Take());
    EXPECT_EQ(ActionOf(signal), SIG_DFL);
    EXPECT_NE(ActionOf(signal == SIGTERM ? SIGINT : SIGTERM), SIG_DFL);
  }
  EXPECT_EQ(ActionOf(SIGTERM), SIG_DFL);
  EXPECT_EQ(ActionOf(SIGINT), SIG_DFL);
}

}  // namespace
