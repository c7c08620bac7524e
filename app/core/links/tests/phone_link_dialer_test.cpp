/*
 * Tests PhoneLinkDialer against a fake line state and a manual clock. Registration, an active
 * call, dialled numbers and window raises are plain fields that the callbacks read or record.
 */
#include "core/links/phone_link_dialer.h"
#include "platform/timing/testing/manual_clock.h"
#include "tests/suites/test_suite.h"

#include <QTest>

using namespace tavu;
using namespace std::chrono_literals;

namespace {

struct Lines {
  bool registered = false;
  bool inCall = false;
  QStringList dialled;
  int windowShown = 0;
  // Time advances only when the test advances this clock.
  std::shared_ptr<testing::ManualClock> clock = std::make_shared<testing::ManualClock>();

  // Declared after the fields it captures and copies, so clock and the flags are initialised
  // before the dialer is built.
  PhoneLinkDialer dialer{PhoneLinkDialer::Calls{[this] { return registered; }, [this] { return inCall; },
                                                [this](const QString &n) { dialled << n; }, [this] { ++windowShown; }},
                         clock};
};

}  // namespace

class PhoneLinkDialerTest : public QObject {
  Q_OBJECT

 private slots:
  void dialsAtOnceWithARegisteredLine() {
    Lines lines;
    lines.registered = true;
    lines.dialer.linkArrived("+98912");
    QCOMPARE(lines.dialled, QStringList{"+98912"});
    QVERIFY(!lines.dialer.hasPendingLink());
    lines.dialer.sipStatusChanged();
    // A repeated status change finds no pending link, so nothing dials again.
    QCOMPARE(lines.dialled.size(), 1);  // dialled once only
  }

  void waitsForTheFirstRegistration_data() {
    QTest::addColumn<int>("waitedSeconds");
    QTest::addColumn<bool>("dialled");
    QTest::newRow("soon") << 1 << true;
    // At exactly 60 s the strict comparison still allows dialling; at 61 s the link is dropped.
    QTest::newRow("just within the limit") << 60 << true;
    QTest::newRow("too late") << 61 << false;
  }
  void waitsForTheFirstRegistration() {
    QFETCH(int, waitedSeconds);
    QFETCH(bool, dialled);
    Lines lines;
    lines.dialer.linkArrived("100");
    lines.dialer.sipStatusChanged();  // still nothing registered
    QVERIFY(lines.dialled.isEmpty());
    lines.clock->advance(std::chrono::seconds(waitedSeconds));
    lines.registered = true;
    lines.dialer.sipStatusChanged();
    QCOMPARE(lines.dialled, dialled ? QStringList{"100"} : QStringList{});
    // Both outcomes clear the pending link.
    QVERIFY(!lines.dialer.hasPendingLink());
  }

  void aLinkDuringACallOnlyBringsTheWindowForward() {
    Lines lines;
    lines.registered = true;
    lines.inCall = true;
    lines.dialer.linkArrived("200");
    QVERIFY(lines.dialled.isEmpty());
    QCOMPARE(lines.windowShown, 1);
    lines.inCall = false;
    lines.dialer.sipStatusChanged();
    // Raising the window used up the link, so a line that becomes free later does not dial it.
    QVERIFY(lines.dialled.isEmpty());  // not dialled later
  }

  void aNewerLinkReplacesTheWaitingOne() {
    Lines lines;
    lines.dialer.linkArrived("1");
    lines.clock->advance(50s);
    lines.dialer.linkArrived("2");
    // The wait counts from the second arrival. 30 s is within the limit, whereas 80 s from the
    // first arrival would not be.
    lines.clock->advance(30s);  // 80 s after the first, 30 s after the second
    lines.registered = true;
    lines.dialer.sipStatusChanged();
    QCOMPARE(lines.dialled, QStringList{"2"});
  }
};

TAVU_TEST_GUILESS_MAIN(PhoneLinkDialerTest)
#include "phone_link_dialer_test.moc"
