// The directory's rows: the search (names in any case and place, extensions, Persian and
// Arabic-Indic digits on either side), the session's own extension left out and the user's other line kept, and each row's subtitle and
// dot by the directory's liveness and the colleague's presence.

#include "features/directory/directory_rows.h"
#include "tests/suites/test_suite.h"

#include <QTest>

using namespace tavu;

namespace {

// A fixed "now" and zone are passed to directoryRows, so time-dependent subtitles do not depend on
// the machine's clock or zone.
const QTimeZone kZone = QTimeZone::utc();
const QDateTime kNow(QDate(2026, 3, 10), QTime(12, 0), kZone);

// Builds a colleague whose username is the first word of the name in lower case, so "Ab Cd" gives
// "ab". Presence defaults to available and lastSeenAt to 0, which the subtitle cases treat as
// never seen.
Colleague colleague(const QString &extension, const QString &name, Presence presence = Presence::available,
                    std::int64_t lastSeenAt = 0) {
  Colleague c;
  c.extension = extension;
  c.username = name.section(QLatin1Char(' '), 0, 0).toLower();
  c.displayName = name;
  c.presence = presence;
  c.lastSeenAt = lastSeenAt;
  return c;
}

// The user's two lines as a server may list them, among three colleagues, one with a Persian
// digit in the name.
DirectoryResult office() {
  // The leading true is the directory's liveness flag. The people are deliberately out of
  // extension order, so the no-search case checks that the server's order is kept rather than
  // sorted.
  return {true,
          {colleague(QStringLiteral("1001"), QStringLiteral("Sara Ahmadi")),
           colleague(QStringLiteral("1003"), QStringLiteral("Reza Karimi")),
           colleague(QStringLiteral("1002"), QStringLiteral("Sara Reception")),
           colleague(QStringLiteral("1004"), QStringLiteral("Mina Rostami"), Presence::dnd),
           colleague(QStringLiteral("2107"), QStringLiteral("Desk \u06F7"), Presence::offline)}};
}

// The session's own extension; 1002 is the user's second line.
const QString kOwn = QStringLiteral("1001");

// Reduces rows to their extensions in order, so each comparison checks both which rows came back
// and their order.
QStringList extensionsOf(const QList<DirectoryRow> &rows) {
  QStringList out;
  for (const DirectoryRow &row : rows) out.append(row.extension);
  return out;
}

}  // namespace

class DirectoryRowsTest : public QObject {
  Q_OBJECT

 private slots:
  // The expected everyone list is the server order with only the own extension, 1001, removed.
  void searchFindsNamesAndExtensionsWithoutTheOwnExtension_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("found");
    const QStringList everyone = {QStringLiteral("1003"), QStringLiteral("1002"), QStringLiteral("1004"), QStringLiteral("2107")};
    QTest::newRow("no search: every colleague in order, not the own extension") << QString() << everyone;
    QTest::newRow("first name, lower case") << QStringLiteral("reza") << QStringList{QStringLiteral("1003")};
    QTest::newRow("last name, upper case") << QStringLiteral("ROSTAMI") << QStringList{QStringLiteral("1004")};
    QTest::newRow("inside a name") << QStringLiteral("ost") << QStringList{QStringLiteral("1004")};
    // Two names match, but the one on 1001 is the session's own line, so only 1002 remains.
    QTest::newRow("the own name finds only the other line") << QStringLiteral("sara") << QStringList{QStringLiteral("1002")};
    // "100" occurs in 1001 to 1004; 1001 is dropped as the own extension, and 2107 does not
    // contain "100".
    QTest::newRow("digits inside extensions")
        << QStringLiteral("100") << QStringList{QStringLiteral("1003"), QStringLiteral("1002"), QStringLiteral("1004")};
    // Gives the same three rows as the ASCII "100", so digits are compared regardless of script.
    QTest::newRow("Persian digits") << QStringLiteral("\u06F1\u06F0\u06F0")
                                    << QStringList{QStringLiteral("1003"), QStringLiteral("1002"), QStringLiteral("1004")};
    QTest::newRow("Persian digits of one extension")
        << QStringLiteral("\u06F1\u06F0\u06F0\u06F4") << QStringList{QStringLiteral("1004")};
    QTest::newRow("Arabic-Indic digits") << QStringLiteral("\u0661\u0660\u0660\u0663") << QStringList{QStringLiteral("1003")};
    // A 7 appears only in 2107's extension and its name; no other row holds a 7 in either digit
    // form.
    QTest::newRow("an ASCII digit finds a Persian one in a name") << QStringLiteral("7") << QStringList{QStringLiteral("2107")};
    // The only match is the own extension, which is always left out, so the result is empty.
    QTest::newRow("the own extension finds nothing") << QStringLiteral("1001") << QStringList();
    QTest::newRow("the user's other line is found") << QStringLiteral("1002") << QStringList{QStringLiteral("1002")};
    QTest::newRow("no hit") << QStringLiteral("zz") << QStringList();
  }
  void searchFindsNamesAndExtensionsWithoutTheOwnExtension() {
    QFETCH(QString, query);
    QFETCH(QStringList, found);
    QCOMPARE(extensionsOf(directoryRows(office(), kOwn, query, kNow, kZone)), found);
  }

  // Presence travels as an int column and is turned back into the enum when the directory is
  // built.
  void subtitleAndDotFollowTheLiveDirectory_data() {
    QTest::addColumn<bool>("live");
    QTest::addColumn<int>("presence");
    QTest::addColumn<qint64>("lastSeenAt");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QString>("dot");
    const auto p = [](Presence presence) { return int(presence); };
    QTest::newRow("available") << true << p(Presence::available) << qint64(0) << QStringLiteral("Ext. 1003 · Available")
                               << QStringLiteral("available");
    QTest::newRow("on a call") << true << p(Presence::busy) << qint64(0) << QStringLiteral("Ext. 1003 · On a call")
                               << QStringLiteral("busy");
    QTest::newRow("busy by status") << true << p(Presence::occupied) << qint64(0) << QStringLiteral("Ext. 1003 · Busy")
                                    << QStringLiteral("occupied");
    QTest::newRow("do not disturb") << true << p(Presence::dnd) << qint64(0)
                                    << QStringLiteral("Ext. 1003 · Do not disturb") << QStringLiteral("dnd");
    QTest::newRow("offline, never seen") << true << p(Presence::offline) << qint64(0)
                                         << QStringLiteral("Ext. 1003 · Offline") << QStringLiteral("offline");
    // A lastSeenAt of -1 gives "Last seen recently", while 0 gives plain "Offline".
    QTest::newRow("offline, seen recently") << true << p(Presence::offline) << qint64(-1)
                                            << QStringLiteral("Ext. 1003 · Last seen recently") << QStringLiteral("offline");
    QTest::newRow("unknown: no presence line") << true << p(Presence::unknown) << qint64(0) << QStringLiteral("Ext. 1003")
                                               << QStringLiteral("unknown");
    // When not live, presence is ignored: even do-not-disturb yields no presence line and an empty
    // dot.
    QTest::newRow("not live: the extension alone, no dot")
        << false << p(Presence::dnd) << qint64(0) << QStringLiteral("Ext. 1003") << QString();
  }
  void subtitleAndDotFollowTheLiveDirectory() {
    QFETCH(bool, live);
    QFETCH(int, presence);
    QFETCH(qint64, lastSeenAt);
    QFETCH(QString, subtitle);
    QFETCH(QString, dot);
    const DirectoryResult directory{
        live, {colleague(QStringLiteral("1003"), QStringLiteral("Reza Karimi"), Presence(presence), lastSeenAt)}};
    // An empty own extension and an empty query mean no row is filtered out, so exactly the one
    // colleague comes back.
    const QList<DirectoryRow> rows = directoryRows(directory, {}, QString(), kNow, kZone);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().subtitle, subtitle);
    QCOMPARE(rows.first().presence, dot);
    // The display name passes through unchanged in every case.
    QCOMPARE(rows.first().displayName, QStringLiteral("Reza Karimi"));
  }
};

TAVU_TEST_GUILESS_MAIN(DirectoryRowsTest)
#include "directory_rows_test.moc"
