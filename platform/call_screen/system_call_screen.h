#pragma once
// The handheld system's own call screen: the incoming-call screen (also over the lock screen) and
// missed-call notices, reached through these operations only. The desktop has none
// (NoSystemCallScreen); tests use testing::FakeSystemCallScreen.

#include <QObject>
#include <QString>

namespace tavu::platform {

// What the system shows of a call or a missed call. The Android and iOS forms of the service take
// further options of their own.
struct CallScreenRequest {
  QString id;
  QString callerName;
  QString appName;
  QString handle;
  bool video = false;
  int ringTimeoutMs = 0;  // 0: none (a notice)
  bool accepted = false;
  // The service's own missed-call notice.
  bool missedNotice = false;
  QString missedSubtitle;
  bool callBackButton = false;
  QString callBackText;
  // Buttons of the incoming-call screen.
  QString answerText;
  QString declineText;

  struct Android {
    bool customNotification = false;
    bool showLogo = false;
    bool showHandle = true;
    QString ringtone;  // asset name; empty: the system's
    QString backgroundColor;
    QString actionColor;
    QString textColor;
    QString incomingChannelName;
    QString missedChannelName;
    bool fullScreen = false;
    bool important = false;
  } android;
  struct Ios {
    QString handleType;
    bool video = false;
    bool dtmf = false;
    bool holding = false;
    QString audioSessionMode;
  } ios;

  bool operator==(const CallScreenRequest &) const = default;
};

struct CallScreenEvent {
  // Other events of the service arrive as `other`.
  enum class Kind { accepted, declined, ended, timedOut, callBack, other };
  Kind kind = Kind::other;
  QString id;  // the system call id it names
};

class SystemCallScreen : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~SystemCallScreen() override = default;

  virtual void showIncoming(const CallScreenRequest &call) = 0;
  virtual void showMissed(const CallScreenRequest &notice) = 0;
  virtual void markConnected(const QString &id) = 0;
  virtual void end(const QString &id) = 0;

 signals:
  void event(const tavu::platform::CallScreenEvent &event);
};

// A build without a system call screen: shows nothing and reports nothing.
class NoSystemCallScreen final : public SystemCallScreen {
  Q_OBJECT
 public:
  using SystemCallScreen::SystemCallScreen;
  void showIncoming(const CallScreenRequest &) override {}
  void showMissed(const CallScreenRequest &) override {}
  void markConnected(const QString &) override {}
  void end(const QString &) override {}
};

}  // namespace tavu::platform
