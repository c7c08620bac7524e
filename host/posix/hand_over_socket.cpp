/*
 * Carries a link from a second start to the running instance over a Unix stream socket, with
 * deadlines. The sender connects without blocking, checks the peer's user, writes the tag, size
 * and data as one record and waits for a one-byte answer. The server, whose fd the caller watches
 * for readability, accepts one connection per AcceptOne call, reads the eight-byte header, bounds
 * the size before reading the data, passes the record to the handler and writes its answer. Every
 * wait goes through waitFor against one deadline per exchange, so a silent peer costs at most that
 * time.
 */
#include "host/posix/hand_over_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

namespace tavu::host {
namespace {

// A connected sender has this long to deliver its record; the running instance never waits
// longer on a slow or silent peer.
constexpr int kReceiveTimeoutMs = 1000;

using Clock = std::chrono::steady_clock;

// Clamped at zero because poll treats a negative timeout as waiting forever; once past the
// deadline, a wait only checks once and returns.
int msLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? int(left) : 0;
}

bool socketAddress(const std::string &path, sockaddr_un &address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  // The path plus its zero byte must fit in sun_path, otherwise no address is built.
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool peerIsSameUser(int fd) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  // SO_PEERCRED reports the peer's credentials from connect time; when the query fails, the peer
  // counts as another user.
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
  return credentials.uid == geteuid();
}

bool waitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    const int n = poll(&p, 1, msLeft(deadline));
    // Hang-up and error count as ready so that the next send or recv reports the failure instead
    // of waiting out the deadline.
    if (n > 0) return (p.revents & (events | POLLHUP | POLLERR)) != 0;
    // An interrupted poll is retried with whatever time is left; a timeout or any other error ends
    // the wait.
    if (n == 0 || errno != EINTR) return false;
  }
}

bool writeAll(int fd, const uint8_t *data, size_t size, Clock::time_point deadline) {
  while (size > 0) {
    // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE that would end the
    // process.
    const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
    if (n > 0) {
      data += n;
      size -= size_t(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      if (!waitFor(fd, POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

bool readAll(int fd, uint8_t *data, size_t size, Clock::time_point deadline) {
  while (size > 0) {
    const ssize_t n = recv(fd, data, size, 0);
    if (n > 0) {
      data += n;
      size -= size_t(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      if (!waitFor(fd, POLLIN, deadline)) return false;
    } else {
      return false;  // closed early or failed
    }
  }
  return true;
}

// A non-blocking connection to `path`, or -1 when nobody listens there.
int connectTo(const std::string &path, Clock::time_point deadline) {
  sockaddr_un address;
  if (!socketAddress(path, address)) return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // The connection may complete at once; otherwise the pending connect is finished below.
  if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) return fd;
  // A full backlog (a hung instance) makes a non-blocking connect wait; never past the deadline.
  if ((errno == EAGAIN || errno == EINPROGRESS) && waitFor(fd, POLLOUT, deadline)) {
    int error = 0;
    socklen_t length = sizeof error;
    // SO_ERROR holds the outcome of the pending connect once the socket is writable.
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) return fd;
  }
  close(fd);
  return -1;
}

}  // namespace

HandOver ForwardLinkToRunningInstance(const std::string &socketPath, const std::string &link, int timeoutMs) {
  if (LinkTooLong(link)) return HandOver::refused;
  // One deadline covers connecting, writing the record and reading the answer together.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  const int fd = connectTo(socketPath, deadline);
  if (fd < 0) return HandOver::notDelivered;
  HandOver result = HandOver::notDelivered;
  // When the peer runs as another user, nothing is written and the result stays notDelivered.
  if (peerIsSameUser(fd)) {
    const std::vector<uint8_t> data = HandOverData(link);
    std::vector<uint8_t> record = {'T', 'A', 'V', 'U'};
    const uint32_t size = uint32_t(data.size());
    // The size goes out least significant byte first: 8 bytes of data are sent as 08 00 00 00.
    for (int shift = 0; shift < 32; shift += 8) record.push_back(uint8_t(size >> shift));
    record.insert(record.end(), data.begin(), data.end());
    // Any answer other than 1 counts as refused; no answer before the deadline leaves the result
    // at notDelivered.
    uint8_t answer = 0;
    if (writeAll(fd, record.data(), record.size(), deadline) && readAll(fd, &answer, 1, deadline))
      result = answer == 1 ? HandOver::taken : HandOver::refused;
  }
  close(fd);
  return result;
}

std::unique_ptr<HandOverServer> HandOverServer::Listen(const std::string &socketPath) {
  sockaddr_un address;
  if (!socketAddress(socketPath, address)) return nullptr;
  struct stat info {};
  // lstat looks at the path itself, so a symlink or a regular file there is never removed and
  // Listen gives up.
  if (lstat(socketPath.c_str(), &info) == 0) {
    if (!S_ISSOCK(info.st_mode)) return nullptr;
    // A socket that still accepts a connection within 200 ms belongs to a running instance.
    const int probe = connectTo(socketPath, Clock::now() + std::chrono::milliseconds(200));
    if (probe >= 0) {
      close(probe);
      return nullptr;  // a live instance (perhaps hung) owns it
    }
    // Nobody answered, so the file is left over from an instance that is gone and is removed so
    // that bind can succeed.
    unlink(socketPath.c_str());
  }
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  // With umask 077 the socket file is created with access for the owner only; the old mask is
  // restored right after bind because umask applies to the whole process.
  const mode_t previous = umask(077);
  const bool bound = bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
  umask(previous);
  if (!bound || listen(fd, 8) != 0) {
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<HandOverServer>(new HandOverServer(fd, socketPath));
}

// Removing the socket file means the next start does not have to probe it.
HandOverServer::~HandOverServer() {
  close(fd_);
  unlink(path_.c_str());
}

void HandOverServer::AcceptOne(const RecordHandler &handle) {
  // The listening socket is non-blocking, so with no connection waiting this returns at once.
  const int client = accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (client < 0) return;
  const auto deadline = Clock::now() + std::chrono::milliseconds(kReceiveTimeoutMs);
  uint8_t header[8];
  if (peerIsSameUser(client) && readAll(client, header, sizeof header, deadline)) {
    // The tag is read most significant byte first, unlike the little-endian size that follows it.
    const uint64_t tag = (uint64_t(header[0]) << 24) | (uint64_t(header[1]) << 16) | (uint64_t(header[2]) << 8) | header[3];
    const uint32_t size = uint32_t(header[4]) | (uint32_t(header[5]) << 8) | (uint32_t(header[6]) << 16) |
                          (uint32_t(header[7]) << 24);
    // The size is checked before anything is read, so a forged one cannot make us allocate.
    std::vector<uint8_t> data(size <= kMaxLinkBytes + 1 ? size : 0);
    // An oversized size skips both the read and the handler and answers 0; a size of zero reads
    // nothing and passes an empty record to the handler.
    const bool taken = size <= kMaxLinkBytes + 1 && readAll(client, data.data(), data.size(), deadline) &&
                       handle(tag, data.data(), data.size());
    const uint8_t answer = taken ? 1 : 0;
    // Whether the answer arrives is not checked; the connection is closed either way.
    writeAll(client, &answer, 1, deadline);
  }
  close(client);
}

}  // namespace tavu::host
