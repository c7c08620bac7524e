/*
 * Exercises the Toasts model against a ManualClock, so display times are advanced by hand rather
 * than waited for. A toast is added only once a host is attached; a plain toast stays 2000 ms and
 * an error 5000 ms, then is marked leaving but stays a row until remove() is called with its id. A
 * new toast marks the current one as leaving, and the message is translated in the language
 * current when show() is called.
 */
#include "core/l10n/language.h"
#include "core/widgets/toasts.h"
#include "tests/suites/test_suite.h"

#include <QAbstractItemModelTester>
#include "platform/timing/testing/manual_clock.h"
#include <QTest>

using namespace tavu;
using std::chrono::milliseconds;

namespace {

// One string per row: the message, with " (leaving)" appended when LeavingRole is set.
QStringList rows(const Toasts &toasts) {
  QStringList out;
  for (int i = 0; i < toasts.rowCount(); ++i) {
    const QModelIndex index = toasts.index(i);
    out.append(index.data(Toasts::MessageRole).toString() +
               (index.data(Toasts::LeavingRole).toBool() ? QStringLiteral(" (leaving)") : QString()));
  }
  return out;
}

}  // namespace

class ToastsTest : public QObject {
  Q_OBJECT
 private slots:
  // Without attachHost() nothing is added and no delay is scheduled.
  void withoutHostNothingShows() {
    auto time = std::make_shared<testing::ManualClock>();
    Toasts toasts(time);
    toasts.show("Saved");
    QCOMPARE(toasts.rowCount(), 0);
    QVERIFY(time->pendingDelays().empty());
  }

  void displayTimes_data() {
    QTest::addColumn<bool>("error");
    QTest::addColumn<int>("ms");
    QTest::newRow("plain") << false << 2000;
    QTest::newRow("error") << true << 5000;
  }
  void displayTimes() {
    QFETCH(bool, error);
    QFETCH(int, ms);
    auto time = std::make_shared<testing::ManualClock>();
    Toasts toasts(time);
    toasts.attachHost();
    toasts.show("Saved", error);
    // The first scheduled delay is the toast's display time; once it has passed the toast is only
    // marked leaving, and remove() with its IdRole drops it.
    QCOMPARE(time->pendingDelays().at(0), milliseconds(ms));
    QCOMPARE(toasts.index(0).data(Toasts::ErrorRole).toBool(), error);
    time->advance(milliseconds(ms));
    QCOMPARE(rows(toasts), QStringList{"Saved (leaving)"});
    toasts.remove(toasts.index(0).data(Toasts::IdRole).toInt());
    QCOMPARE(toasts.rowCount(), 0);
  }

  void aNewToastSendsTheCurrentOneOut() {
    auto time = std::make_shared<testing::ManualClock>();
    Toasts toasts(time);
    QAbstractItemModelTester tester(&toasts);
    toasts.attachHost();
    toasts.show("First");
    time->advance(milliseconds(1));
    toasts.show("Second");
    QCOMPARE(rows(toasts), (QStringList{"First (leaving)", "Second"}));
    toasts.remove(toasts.index(0).data(Toasts::IdRole).toInt());
    // The first toast's timer falls at 2000 ms, after it was removed, and changes nothing; the
    // second's, started at 1 ms, falls at 2001, one more millisecond on.
    time->advance(milliseconds(1999));  // the first toast's timer: it has gone already, the second stays
    QCOMPARE(rows(toasts), QStringList{"Second"});
    time->advance(milliseconds(1));
    QCOMPARE(rows(toasts), QStringList{"Second (leaving)"});
  }

  void messageIsTranslated() {
    auto time = std::make_shared<testing::ManualClock>();
    Toasts toasts(time);
    toasts.attachHost();
    setCurrentLanguage(AppLanguage::fa);
    toasts.show("Call back");
    // English is restored before reading, yet the message is still not the English text, so it was
    // translated when shown, not when read.
    setCurrentLanguage(AppLanguage::en);
    const QString shown = toasts.index(0).data(Toasts::MessageRole).toString();
    QVERIFY(!shown.isEmpty());
    QVERIFY2(shown != QStringLiteral("Call back"), qPrintable(shown));
  }
};

TAVU_TEST_GUILESS_MAIN(ToastsTest)
#include "toasts_test.moc"
