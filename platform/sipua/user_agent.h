#pragma once
// The SIP user agent of one line: registration over a WebSocket and the calls of that line.
//
// Everything here runs on the Qt event loop of the thread that created the agent, and every
// event is delivered there. After removeListener()/stop(), a removed listener hears nothing more.

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace tavu::sipua {

// Why something happened: the SIP status and reason phrase when a response caused it, and/or a
// cause name ("Canceled", "Busy", ...; see cause_names.h) or a WebSocket close code.
struct Cause {
  std::optional<int> statusCode;
  std::optional<QString> reasonPhrase;
  std::optional<QString> cause;

  bool operator==(const Cause &) const = default;
};

enum class RegistrationState { None, RegistrationFailed, Registered, Unregistered };
enum class TransportState { None, Connecting, Connected, Disconnected };
enum class CallState {
  None,
  CallInitiation,
  Connecting,
  Progress,
  Accepted,
  Confirmed,
  Stream,
  Hold,
  Unhold,
  Muted,
  Unmuted,
  Refer,
  Ended,
  Failed,
};
enum class CallDirection { Outgoing, Incoming };
enum class Originator { Local, Remote, System };

// "NONE", "REGISTRATION_FAILED", "CALL_INITIATION", ... exactly as the connection log writes them.
QString stateName(RegistrationState state);
QString stateName(TransportState state);
QString stateName(CallState state);

enum class DtmfMode { Rfc2833, Info };

// One ICE server as the account gives it ("urls" or "url", "username", "credential").
using IceServer = QMap<QString, QString>;

struct UaSettings {
  QUrl webSocketUrl;           // wss:// (ws:// only for loopback tests)
  QString sipUri;              // sip:user@domain
  QString authorizationUser;
  QString password;
  QString displayName;
  QString userAgent = QStringLiteral("Tavu Phone");
  bool registerOnStart = true;
  int registerExpiresSeconds = 300;
  DtmfMode dtmfMode = DtmfMode::Rfc2833;
  int connectionRecoveryMinSeconds = 2;
  int connectionRecoveryMaxSeconds = 30;
  QList<IceServer> iceServers;  // empty: the media stack's default
};

// Options of a new or answered call. Calls are audio only.
struct CallOptions {
  bool audio = true;
  bool video = false;
};

// The settings were rejected by start(): the message says which one and why.
class UaError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One call of a user agent. Operations on an ended call do nothing.
class Call {
 public:
  virtual ~Call() = default;
  virtual QString id() const = 0;
  virtual CallDirection direction() const = 0;
  virtual QString remoteUser() const = 0;         // user part of the remote URI, "" when none
  virtual QString remoteDisplayName() const = 0;  // "" when none

  virtual void answer(const CallOptions &options) = 0;
  // Without a status: CANCEL an unanswered outgoing call, BYE an established one, 480 to a
  // ringing incoming one. With a status (486, 603, ...): the final response of an incoming call.
  virtual void hangup(std::optional<int> statusCode = std::nullopt) = 0;
  virtual void hold() = 0;
  virtual void unhold() = 0;
  virtual void mute() = 0;
  virtual void unmute() = 0;
  virtual void sendDtmf(const QString &tones) = 0;  // tone length and gap: the agent's defaults
  virtual void refer(const QString &target) = 0;    // blind transfer
};

class UaListener {
 public:
  virtual ~UaListener() = default;
  virtual void onRegistrationState(RegistrationState state, const Cause &cause) = 0;
  virtual void onTransportState(TransportState state, const Cause &cause) = 0;
  virtual void onCallState(const std::shared_ptr<Call> &call, CallState state, Originator originator,
                           const Cause &cause) = 0;
};

class UserAgent {
 public:
  virtual ~UserAgent() = default;

  // Connects the transport and (with registerOnStart) registers. Completes when the agent runs,
  // not when it is registered. Throws UaError when the settings are unusable; a WebSocket URL
  // that cannot be connected to is reported as a disconnected transport and a failed
  // registration, with the reason as the cause's reason phrase.
  virtual QCoro::Task<void> start(UaSettings settings) = 0;
  // Ends every call locally, closes the transport; no event is delivered after it returns.
  virtual void stop() = 0;
  // Sends the un-REGISTER and completes on its answer or after a bounded wait.
  virtual QCoro::Task<void> unregister() = 0;
  virtual bool isRegistered() const = 0;

  virtual void addListener(UaListener *listener) = 0;
  virtual void removeListener(UaListener *listener) = 0;

  // Places a call; null when the agent cannot (transport not connected). The call then reports
  // itself through onCallState, starting with CALL_INITIATION.
  virtual std::shared_ptr<Call> call(const QString &target, const CallOptions &options) = 0;
};

using UserAgentFactory = std::function<std::unique_ptr<UserAgent>()>;

}  // namespace tavu::sipua

Q_DECLARE_METATYPE(tavu::sipua::Cause)
