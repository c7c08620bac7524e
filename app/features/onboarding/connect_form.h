#pragma once
// What the connect screen does: the two ways of signing in, provisioning links typed or pasted,
// and the messages of a failed attempt. The screen's QML only lays this out.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <functional>

namespace tavu {

// What the form calls out to; the app wires these to the session controller and the clipboard,
// tests to fakes.
struct ConnectActions {
  std::function<QCoro::Task<void>(QString server, QString code)> signInWithCode;
  std::function<QCoro::Task<void>(QString server, QString username, QString password)> signInWithPassword;
  std::function<QString()> clipboardText;
};

class ConnectForm : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the connect screen's view-model")

 public:
  enum class Mode { Code, Password };
  Q_ENUM(Mode)

  Q_PROPERTY(QString server READ server WRITE setServer NOTIFY serverChanged)
  Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
  Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY usernameChanged)
  Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
  Q_PROPERTY(Mode mode READ mode NOTIFY modeChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
  Q_PROPERTY(QString error READ error NOTIFY errorChanged)
  Q_PROPERTY(bool passwordShown READ passwordShown NOTIFY passwordShownChanged)

  explicit ConnectForm(ConnectActions actions, QObject *parent = nullptr);

  QString server() const { return server_; }
  QString code() const { return code_; }
  QString username() const { return username_; }
  QString password() const { return password_; }
  Mode mode() const { return mode_; }
  bool busy() const { return busy_; }
  QString error() const { return error_; }
  bool passwordShown() const { return passwordShown_; }

  void setServer(const QString &server);
  void setCode(const QString &code);
  void setUsername(const QString &username);
  void setPassword(const QString &password);

  // A tab was tapped: only while not busy and only for the other mode; clears the error.
  Q_INVOKABLE void selectMode(Mode mode);
  // Every edit of the code field by the user: a provisioning link fills server and code.
  Q_INVOKABLE void codeEdited(const QString &text);
  Q_INVOKABLE void togglePasswordShown();
  // The paste button: the clipboard's link fills the form and connects at once.
  Q_INVOKABLE void pasteLink();
  // A link the QR scanner read: it fills server and code and connects at once.
  Q_INVOKABLE void useScannedLink(const QString &server, const QString &code);
  // The submit button or Enter.
  Q_INVOKABLE void submit();

  // The same, for callers that wait for the attempt to be over.
  QCoro::Task<void> pasteLinkAndWait();
  QCoro::Task<void> useScannedLinkAndWait(QString server, QString code);
  QCoro::Task<void> submitAndWait();

 signals:
  void serverChanged();
  void codeChanged();
  void usernameChanged();
  void passwordChanged();
  void modeChanged();
  void busyChanged();
  void errorChanged();
  void passwordShownChanged();

 private:
  void setBusy(bool busy);
  void setError(const QString &error);
  QCoro::Task<void> fillAndSubmit(const QString &server, const QString &code);

  ConnectActions actions_;
  QString server_;
  QString code_;
  QString username_;
  QString password_;
  Mode mode_ = Mode::Code;
  bool busy_ = false;
  QString error_;
  bool passwordShown_ = false;
};

}  // namespace tavu
