// tavu-phone-system: the test telephone system on 127.0.0.1, for the program and its tests.

#include "tools/phone-system/phone_system.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("tavu-phone-system"));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("The test telephone system: the phone API on 127.0.0.1 from fixtures."));
  parser.addHelpOption();
  // The default "0" lets the server pick a free port, and address() reports the one chosen.
  const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port to listen on (0: a free one)."),
                                QStringLiteral("port"), QStringLiteral("0"));
  const QCommandLineOption wss(QStringLiteral("wss-url"), QStringLiteral("WebSocket URL of the SIP proxy of the lines."),
                               QStringLiteral("url"), QStringLiteral("ws://127.0.0.1:5066"));
  const QCommandLineOption fixtures(QStringLiteral("fixtures"), QStringLiteral("Folder of the fixture files."),
                                    QStringLiteral("dir"));
  const QCommandLineOption accounts(QStringLiteral("accounts"), QStringLiteral("The SIP accounts file."),
                                    QStringLiteral("file"));
  const QCommandLineOption code(QStringLiteral("code"), QStringLiteral("Connection code (default: a random one)."),
                                QStringLiteral("code"));
  parser.addOptions({port, wss, fixtures, accounts, code});
  parser.process(app);

  // Options that were not given stay empty strings, and PhoneSystem gets them as they are.
  tavu::phonesystem::PhoneSystemOptions options;
  options.wssUrl = parser.value(wss);
  options.fixturesDir = parser.value(fixtures);
  options.accountsFile = parser.value(accounts);
  options.connectionCode = parser.value(code);
  tavu::phonesystem::PhoneSystem system(options);
  bool ok = false;
  // Text that is not a number fails toUInt, and a value above 65535 is refused. Short-circuiting
  // means start runs only for a valid port.
  const uint wanted = parser.value(port).toUInt(&ok);
  if (!ok || wanted > 65535 || !system.start(quint16(wanted))) {
    QTextStream(stderr) << "tavu-phone-system: " << (ok ? system.errorString() : QStringLiteral("bad port")) << Qt::endl;
    return 1;
  }
  // Prints the address, connection code and login on separate labelled lines on stdout, for a test
  // or a person to read.
  QTextStream out(stdout);
  out << "Server: " << system.address() << Qt::endl;
  out << "Connection code: " << system.connectionCode() << Qt::endl;
  out << "User name: " << system.username() << "  Password: " << system.password() << Qt::endl;
  // Requests are served only inside the Qt event loop, which runs until the process is stopped.
  return app.exec();
}
