/*
 * Checks how numbers become keys, including Persian and Arabic-Indic digits and inputs without
 * digits, that find goes through the key, that the desktop book is empty, and how ContactNames
 * prefers its own map over the book while changing only that map.
 */
#include "core/contacts/device_contacts.h"
#include "tests/suites/test_suite.h"

#include <QTest>

namespace tavu {

class DeviceContactsTest : public QObject {
  Q_OBJECT

 private slots:
  void key_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<std::optional<QString>>("key");
    const auto k = [](const char *digits) { return std::optional<QString>(QString::fromLatin1(digits)); };

    // The twelve digits 982191001234 are cut to their last ten, 2191001234, so the international
    // and the leading-zero forms end up on the same key.
    QTest::newRow("country code with blanks") << QStringLiteral("+98 21 9100 1234") << k("2191001234");
    QTest::newRow("leading zero, same number") << QStringLiteral("021-9100-1234") << k("2191001234");
    QTest::newRow("exactly ten digits") << QStringLiteral("9121234567") << k("9121234567");
    QTest::newRow("short extension") << QStringLiteral("201") << k("201");
    QTest::newRow("persian digits") << QStringLiteral("۰۲۱۹۱۰۰۱۲۳۴") << k("2191001234");
    QTest::newRow("arabic-indic digits") << QStringLiteral("٠٢١٩١٠٠١٢٣٤") << k("2191001234");
    // Persian and Arabic-Indic digits may be mixed in one number; brackets, blanks and dashes are
    // dropped.
    QTest::newRow("mixed scripts and marks") << QStringLiteral("(۰۹۱٢) 12-34 567") << k("9121234567");
    QTest::newRow("no digit") << QStringLiteral("Reception") << std::optional<QString>();
    QTest::newRow("empty") << QString() << std::optional<QString>();
    // Digits of other scripts are not read, so this number has no key at all.
    QTest::newRow("other script digits are not digits") << QStringLiteral("१२३") << std::optional<QString>();
  }

  void key() {
    QFETCH(QString, number);
    QFETCH(std::optional<QString>, key);
    QCOMPARE(DeviceContacts::_key(number), key);
  }

  void findUsesTheKey() {
    // The book is keyed by the ten-digit key, so every written form below reaches the same entry.
    const DeviceContacts book(QHash<QString, DeviceContact>{{QStringLiteral("2191001234"), {QStringLiteral("Office"), QStringLiteral("c1")}}});
    for (const QString &number : {QStringLiteral("+98 21 9100 1234"), QStringLiteral("02191001234"), QStringLiteral("۰۲۱۹۱۰۰۱۲۳۴")}) {
      const DeviceContact *found = book.find(number);
      QVERIFY2(found, qPrintable(number));
      QCOMPARE(found->name, QStringLiteral("Office"));
    }
    QCOMPARE(book.find(QStringLiteral("Office")), nullptr);
    // A key that differs only in its last digit finds nothing.
    QCOMPARE(book.find(QStringLiteral("2191001235")), nullptr);
  }

  void theDesktopBookIsEmpty() {
    const DeviceContacts loaded = DeviceContacts::load();
    QVERIFY(loaded.isEmpty());
    QCOMPARE(loaded.find(QStringLiteral("02191001234")), nullptr);
    const ContactNames names = withDeviceContacts({}, loaded);
    QCOMPARE(names.value(QStringLiteral("02191001234")), std::nullopt);
  }

  void namesFallBackToTheBook() {
    const DeviceContacts book(QHash<QString, DeviceContact>{
        {QStringLiteral("9121234567"), {QStringLiteral("From book"), {}}},
        {QStringLiteral("2191001234"), {QStringLiteral("Office in book"), {}}}});
    // The own map is keyed by the number exactly as written, not by its digit key.
    ContactNames names = withDeviceContacts({{QStringLiteral("09121234567"), QStringLiteral("Own name")}}, book);

    // The own map wins, and a number it holds never reaches the book.
    QCOMPARE(names.value(QStringLiteral("09121234567")), QStringLiteral("Own name"));
    QCOMPARE(names.value(QStringLiteral("+98 21 9100 1234")), QStringLiteral("Office in book"));
    QCOMPARE(names.value(QStringLiteral("no digits")), std::nullopt);
    // 301 has the key 301, which the book does not hold.
    QCOMPARE(names.value(QStringLiteral("301")), std::nullopt);

    // Writing and removing touch only the own map; its keys are the own map's.
    names.insert(QStringLiteral("301"), QStringLiteral("Desk"));
    QCOMPARE(names.value(QStringLiteral("301")), QStringLiteral("Desk"));
    names.remove(QStringLiteral("09121234567"));
    // Once the own entry is gone, the same number reaches the book through its key 9121234567.
    QCOMPARE(names.value(QStringLiteral("09121234567")), QStringLiteral("From book"));
    // The own map never held this text, so removing it changes nothing and the book's name stays.
    names.remove(QStringLiteral("2191001234"));
    QCOMPARE(names.value(QStringLiteral("2191001234")), QStringLiteral("Office in book"));
    QCOMPARE(names.keys(), QStringList{QStringLiteral("301")});
  }
};

}  // namespace tavu

TAVU_TEST_GUILESS_MAIN(tavu::DeviceContactsTest)
#include "device_contacts_test.moc"
