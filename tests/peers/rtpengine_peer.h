#pragma once
// A throw-away media relay for tests: rtpengine in userspace, started through
// tests/peers/rtpengine/start.sh in a temporary folder, its ng control socket and media ports on
// loopback. Give controlSocket() to KamailioPeer::Options::mediaRelay to put it in every call.
//
// The destructor stops it, so a failing test never leaves it running; the relay also stops on
// its own when the test process dies.

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace tavu::testing {

class RtpenginePeer {
 public:
  RtpenginePeer();
  ~RtpenginePeer();
  RtpenginePeer(const RtpenginePeer &) = delete;
  RtpenginePeer &operator=(const RtpenginePeer &) = delete;

  // Starts on fresh ports. False (see errorString()) when it could not.
  bool start();
  void stop();  // waits until the relay is gone

  bool isRunning() const;
  QString controlSocket() const { return socket_; }  // "udp:127.0.0.1:<port>"
  QString errorString() const { return error_; }
  QString logText() const;  // the relay's log so far, for failure messages

 private:
  qint64 pid() const;

  std::unique_ptr<QTemporaryDir> dir_;
  QString socket_;
  QString error_;
};

}  // namespace tavu::testing
