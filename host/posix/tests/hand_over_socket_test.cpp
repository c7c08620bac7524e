// The hand-over between two real processes over the Unix socket, and the private folder it sits in.

#include "host/core/hand_over.h"
#include "host/posix/hand_over_socket.h"
#include "host/posix/runtime_dir.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>

using namespace tavu::host;
namespace fs = std::filesystem;

namespace {

// mkdtemp gives each test its own folder, so socket paths never collide, and the folder is removed
// with its contents afterwards.
struct TempDir {
  fs::path path;
  TempDir() {
    char pattern[] = "/tmp/tavu-host-test-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~TempDir() { fs::remove_all(path); }
};

// Runs `body` in a child process and returns its exit code.
template <typename Body>
pid_t startChild(Body body) {
  // The child leaves through _exit, which skips the exit handlers and static destructors of the
  // forked copy of the test program.
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  return pid;
}

int exitCodeOf(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  // A child that did not exit normally, for example one killed by a signal, yields -1, so no
  // expectation of 0 or 1 can pass by accident.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Serves until one record arrived (or the time is up); returns the link taken, if any.
std::optional<std::string> serveOne(HandOverServer &server, int timeoutMs = 5000) {
  std::optional<std::string> taken;
  pollfd p{server.fd(), POLLIN, 0};
  // Without a connection within timeoutMs the caller gets nullopt and AcceptOne is never called.
  if (poll(&p, 1, timeoutMs) != 1) return taken;
  server.AcceptOne([&](uint64_t tag, const void *data, size_t size) {
    taken = LinkFromHandOver(tag, data, size);
    // The callback's return value is the server's answer: a record that LinkFromHandOver rejects
    // is answered as not taken.
    return taken.has_value();
  });
  return taken;
}

TEST(HandOverSocket, ALinkReachesTheRunningInstanceUnchanged) {
  TempDir dir;
  const std::string socket = (dir.path / "links.sock").string();
  auto server = HandOverServer::Listen(socket);
  ASSERT_TRUE(server);
  const std::string link = "tel:+98\xdb\xb9\xdb\xb1\xdb\xb2 (21)";
  // Forwarding runs in a child because it waits for the answer that serveOne must give from this
  // process.
  const pid_t child = startChild([&] { return ForwardLinkToRunningInstance(socket, link) == HandOver::taken ? 0 : 1; });
  EXPECT_EQ(serveOne(*server), link);
  EXPECT_EQ(exitCodeOf(child), 0);
}

TEST(HandOverSocket, ALinkLongerThanAnyNumberOrAddressIsRefusedUnsent) {
  TempDir dir;
  const std::string socket = (dir.path / "links.sock").string();
  auto server = HandOverServer::Listen(socket);
  ASSERT_TRUE(server);
  // The refusal comes from the length check alone, so the zero-timeout poll below finds no pending
  // connection.
  EXPECT_EQ(ForwardLinkToRunningInstance(socket, "tel:" + std::string(10000, '1'), 200), HandOver::refused);
  pollfd p{server->fd(), POLLIN, 0};
  EXPECT_EQ(poll(&p, 1, 0), 0);  // nothing was sent
}

// The sender reports what the running instance answered, not merely that it answered.
TEST(HandOverSocket, ARecordTheInstanceDoesNotTakeIsReportedRefused) {
  TempDir dir;
  const std::string socket = (dir.path / "links.sock").string();
  auto server = HandOverServer::Listen(socket);
  ASSERT_TRUE(server);
  const pid_t child = startChild([&] { return ForwardLinkToRunningInstance(socket, "tel:\xff") == HandOver::refused ? 0 : 1; });
  EXPECT_EQ(serveOne(*server), std::nullopt);  // not UTF-8: no hand-over
  EXPECT_EQ(exitCodeOf(child), 0);
}

TEST(HandOverSocket, NobodyListeningFailsAtOnce) {
  TempDir dir;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ForwardLinkToRunningInstance((dir.path / "links.sock").string(), "tel:1"), HandOver::notDelivered);
  // With no socket file the connect fails at once instead of waiting out any timeout.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(HandOverSocket, AHungInstanceTimesOut) {
  TempDir dir;
  const std::string socket = (dir.path / "links.sock").string();
  auto server = HandOverServer::Listen(socket);  // listens but never accepts
  ASSERT_TRUE(server);
  // The connection sits unaccepted, so the 200 ms wait runs out and the result is notDelivered
  // rather than refused.
  EXPECT_EQ(ForwardLinkToRunningInstance(socket, "tel:1", 200), HandOver::notDelivered);
}

TEST(HandOverSocket, AStaleSocketIsReplacedButALiveOneIsNot) {
  TempDir dir;
  const std::string socket = (dir.path / "links.sock").string();
  {
    // A socket file whose owner is gone.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // snprintf cuts a path too long for sun_path instead of writing past it.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    // Closing without unlinking leaves a socket file with no listener, which Listen must treat as
    // stale and replace.
    close(fd);
  }
  auto first = HandOverServer::Listen(socket);
  ASSERT_TRUE(first);
  // A second Listen on a live path fails instead of taking the socket from first.
  EXPECT_FALSE(HandOverServer::Listen(socket));
  first.reset();
  // Destroying the server also removes its socket file.
  EXPECT_FALSE(fs::exists(socket));
}

TEST(HandOverSocket, AnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run a peer as another user";
  TempDir dir;
  // The folder and then the socket are opened to everyone so that file permissions do not stop the
  // other user's connect.
  chmod(dir.path.c_str(), 0777);
  const std::string socket = (dir.path / "links.sock").string();
  auto server = HandOverServer::Listen(socket);
  ASSERT_TRUE(server);
  chmod(socket.c_str(), 0777);  // only the credential check stands in the way now
  const pid_t child = startChild([&] {
    // Switching to uid and gid 65534 needs root; exit 2 marks a failed switch, apart from 1 for a
    // link not taken.
    if (setgid(65534) != 0 || setuid(65534) != 0) return 2;
    return ForwardLinkToRunningInstance(socket, "tel:1", 2000) == HandOver::taken ? 0 : 1;
  });
  bool called = false;
  pollfd p{server->fd(), POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 5000), 1);
  // For a peer of another user the callback must never be reached, so called stays false.
  server->AcceptOne([&](uint64_t, const void *, size_t) { return called = true; });
  EXPECT_FALSE(called);
  EXPECT_EQ(exitCodeOf(child), 1);
}

TEST(HandOverSocket, AForgedSizeIsRefusedWithoutReading) {
  TempDir dir;
  const std::string socket = (dir.path / "links.sock").string();
  auto server = HandOverServer::Listen(socket);
  ASSERT_TRUE(server);
  const pid_t child = startChild([&] {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket.c_str());
    if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) return 2;
    // Four marker bytes, then a four-byte size far beyond the single payload byte that follows.
    const uint8_t record[] = {'T', 'A', 'V', 'U', 0xff, 0xff, 0xff, 0x7f, 't'};
    if (write(fd, record, sizeof record) != ssize_t(sizeof record)) return 2;
    uint8_t answer = 9;
    // The server's one-byte answer becomes the exit code; 3 means no byte came back and 2 a failed
    // connect or write.
    return read(fd, &answer, 1) == 1 ? answer : 3;
  });
  EXPECT_EQ(serveOne(*server), std::nullopt);
  EXPECT_EQ(exitCodeOf(child), 0);  // answered "not taken"
}

TEST(PrivateDir, OnlyAFolderOfThisUserClosedToOthersIsUsed) {
  TempDir dir;
  const std::string fresh = (dir.path / "fresh").string();
  ASSERT_TRUE(EnsurePrivateDir(fresh));
  struct stat info {};
  ASSERT_EQ(stat(fresh.c_str(), &info), 0);
  // A missing folder is created and ends up with mode 0700 exactly.
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  const std::string open = (dir.path / "open").string();
  mkdir(open.c_str(), 0755);
  // chmod follows mkdir because the umask may clear bits of 0755; the folder must really be open
  // to others to be refused.
  chmod(open.c_str(), 0755);
  EXPECT_FALSE(EnsurePrivateDir(open));

  const std::string link = (dir.path / "link").string();
  ASSERT_EQ(symlink(fresh.c_str(), link.c_str()), 0);
  // A link to a valid private folder is still refused, because lstat reports the link itself and
  // not its target.
  EXPECT_FALSE(EnsurePrivateDir(link));
}

TEST(PrivateDir, FollowsTheRuntimeFolder) {
  TempDir dir;
  chmod(dir.path.c_str(), 0700);
  setenv("XDG_RUNTIME_DIR", dir.path.c_str(), 1);
  EXPECT_EQ(PrivateRuntimeDir(), (dir.path / "tavu").string());
  // A relative XDG_RUNTIME_DIR is ignored, and the /tmp fallback named with the effective uid is
  // used.
  setenv("XDG_RUNTIME_DIR", "relative/dir", 1);
  EXPECT_EQ(PrivateRuntimeDir(), "/tmp/tavu-" + std::to_string(geteuid()));
  // Unsetting the variable keeps it from leaking into later tests in the same process.
  unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
