// The settings screen's own rules: the account's value, the connection's status, the server's
// host, and the microphone and speaker choices with what a choice asks of the media stack.

#include "features/settings/settings_rules.h"
#include "tests/suites/test_metatypes.h"
#include "tests/suites/test_suite.h"

#include <QTest>

using namespace tavu;

// Table-driven checks of the settings screen's plain functions. Each `_data` slot builds named
// rows, and its twin slot fetches one row at a time and compares a single call's result.
// `sessionWithLines` builds a session with a chosen number of lines, and `in` and `out` build
// input and output devices. The metatype declaration lets `QList<SelectOption>` be a column type
// for the device rows, since `QTest::addColumn` needs a registered type.
Q_DECLARE_METATYPE(QList<tavu::SelectOption>)

namespace {

// Lines get ids from 1 and extensions from 1001 upward, so two lines are 1001 and 1002. The
// account's username is always 1001, whatever the line count.
PhoneSession sessionWithLines(int lines) {
  PhoneProfile profile;
  for (int i = 0; i < lines; ++i) {
    PhoneLine line;
    line.id = i + 1;
    line.extension = QString::number(1001 + i);
    profile.lines << line;
  }
  SipAccount account;
  account.username = QStringLiteral("1001");
  return PhoneSession{{account}, {}, profile};
}

// Builds a device as id, kind and label. The kind strings are the ones `deviceOptions` and
// `deviceToSelect` filter on.
MediaDevice in(const char *id, const char *label) { return {QLatin1String(id), QStringLiteral("audioinput"), QString::fromUtf8(label)}; }
MediaDevice out(const char *id, const char *label) { return {QLatin1String(id), QStringLiteral("audiooutput"), QString::fromUtf8(label)}; }

}  // namespace

class SettingsRulesTest : public QObject {
  Q_OBJECT

 private slots:
  // The zero-line row expects the same text as one line, "Ext. 1001", even though the profile then
  // has no line; that 1001 matches the username `sessionWithLines` sets.
  void accountValue_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("value");
    QTest::newRow("one line: its extension") << 1 << "Ext. 1001";
    QTest::newRow("no line in the profile") << 0 << "Ext. 1001";
    QTest::newRow("two lines: the count") << 2 << "2 lines";
    QTest::newRow("three lines") << 3 << "3 lines";
  }
  void accountValue() {
    QFETCH(int, lines);
    QFETCH(QString, value);
    QCOMPARE(tavu::accountValue(sessionWithLines(lines)), value);
  }

  // Each registration state maps to a text and a dot colour, compared by its lowercase #rrggbb
  // name. Unregistered and failed share a colour but differ in text.
  void connectionStatus_data() {
    QTest::addColumn<RegistrationStatus>("registration");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("dot");
    QTest::newRow("unregistered") << RegistrationStatus::unregistered << "Offline" << "#d23b3b";
    QTest::newRow("registering") << RegistrationStatus::registering << QStringLiteral("Connecting…") << "#ffb43a";
    QTest::newRow("registered") << RegistrationStatus::registered << "Ready for calls" << "#13804a";
    QTest::newRow("failed") << RegistrationStatus::failed << "Failed" << "#d23b3b";
  }
  void connectionStatus() {
    QFETCH(RegistrationStatus, registration);
    QFETCH(QString, text);
    QFETCH(QString, dot);
    QCOMPARE(connectionStatusText(registration), text);
    QCOMPARE(connectionStatusColor(registration).name(), dot);
  }

  // Only the host part is expected back: scheme, port and path are dropped. Text that does not
  // parse as an address, and the empty string, both give an empty host.
  void serverHost_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("host");
    QTest::newRow("with port and path") << "https://pbx.example.com:8443/api" << "pbx.example.com";
    QTest::newRow("loopback") << "http://127.0.0.1:5000" << "127.0.0.1";
    QTest::newRow("not an address") << "::not a url" << "";
    QTest::newRow("empty") << "" << "";
  }
  void serverHost() {
    QFETCH(QString, address);
    QFETCH(QString, host);
    QCOMPARE(tavu::serverHost(address), host);
  }

  // The rows cover several cases: filtering by kind with the list order kept; duplicate labels
  // collapsed to the first id; the "default" pseudo-device dropped for the first real device with
  // its label (hw-1, not hw-2); an empty label replaced by the id; and no device of the kind
  // giving an empty list.
  void deviceOptions_data() {
    QTest::addColumn<QList<MediaDevice>>("devices");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QList<SelectOption>>("options");
    QTest::newRow("only the kind asked for, in order")
        << QList<MediaDevice>{in("m1", "Desk mic"), out("s1", "Desk speaker"), in("m2", "Headset")}
        << "audioinput" << QList<SelectOption>{{QStringLiteral("m1"), QStringLiteral("Desk mic")}, {QStringLiteral("m2"), QStringLiteral("Headset")}};
    QTest::newRow("two with one label: the first one's id")
        << QList<MediaDevice>{in("m1", "USB mic"), in("m2", "USB mic")} << "audioinput"
        << QList<SelectOption>{{QStringLiteral("m1"), QStringLiteral("USB mic")}};
    QTest::newRow("the default pseudo-device gives way to the real one of its label")
        << QList<MediaDevice>{out("default", "Speakers"), out("hw-1", "Speakers"), out("hw-2", "Speakers")}
        << "audiooutput" << QList<SelectOption>{{QStringLiteral("hw-1"), QStringLiteral("Speakers")}};
    QTest::newRow("an empty label shows the id")
        << QList<MediaDevice>{in("alsa_input.usb", "")} << "audioinput"
        << QList<SelectOption>{{QStringLiteral("alsa_input.usb"), QStringLiteral("alsa_input.usb")}};
    QTest::newRow("none of the kind") << QList<MediaDevice>{in("m1", "Mic")} << "audiooutput" << QList<SelectOption>{};
  }
  void deviceOptions() {
    QFETCH(QList<MediaDevice>, devices);
    QFETCH(QString, kind);
    QFETCH(QList<SelectOption>, options);
    QCOMPARE(tavu::deviceOptions(devices, kind), options);
  }

  // `deviceToSelect` is always asked for the audioinput kind. A chosen id is passed through
  // unchanged, while an empty choice becomes "default" only when an input with that id is listed.
  void deviceToSelect_data() {
    QTest::addColumn<QList<MediaDevice>>("devices");
    QTest::addColumn<std::optional<QString>>("choice");
    QTest::addColumn<QString>("target");
    const QList<MediaDevice> withDefault{in("default", "Default"), in("m1", "Mic")};
    const QList<MediaDevice> without{in("m1", "Mic"), out("default", "Speakers")};
    QTest::newRow("a device: its id") << without << std::optional<QString>(QStringLiteral("m1")) << "m1";
    QTest::newRow("system default where the stack lists \"default\"") << withDefault << std::optional<QString>() << "default";
    // Only an output is called "default" here: the microphone's default is the stack's empty id.
    QTest::newRow("system default without a \"default\" of the kind") << without << std::optional<QString>() << "";
  }
  void deviceToSelect() {
    QFETCH(QList<MediaDevice>, devices);
    QFETCH(std::optional<QString>, choice);
    QFETCH(QString, target);
    QCOMPARE(tavu::deviceToSelect(choice, devices, QStringLiteral("audioinput")), target);
  }
};

TAVU_TEST_GUILESS_MAIN(SettingsRulesTest)
#include "settings_rules_test.moc"
