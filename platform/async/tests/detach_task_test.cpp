// A detached task's failure is logged under its category and goes no further; a receiver that is
// gone is never started on and never told.

#include "platform/async/detach_task.h"
#include "tests/suites/test_suite.h"

#include <QTest>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <memory>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcProbe, "tavu.probe")

namespace tavu {
namespace {

struct Logged {
  QString category;
  QString message;
};
QList<Logged> logged;

void capture(QtMsgType, const QMessageLogContext &context, const QString &message) {
  logged.append({QString::fromUtf8(context.category), message});
}

enum class Failure { none, before, after, unknown };

// Fails as asked: before its first suspension, after it, or with something that is no
// std::exception; counts in `ended` when it ends after its await.
QCoro::Task<> work(Failure failure, std::shared_ptr<int> ended) {
  if (failure == Failure::before) throw std::runtime_error("refused at once");
  QTimer timer;
  timer.setSingleShot(true);
  timer.start(1);
  co_await timer;
  ++*ended;
  if (failure == Failure::after) throw std::runtime_error("refused later");
  if (failure == Failure::unknown) throw 42;
}

class Receiver : public QObject {
 public:
  int started = 0;
  int done = 0;
};

}  // namespace

class DetachTaskTest : public QObject {
  Q_OBJECT

  QtMessageHandler previous = nullptr;

 private slots:
  void init() {
    logged.clear();
    previous = qInstallMessageHandler(capture);
  }
  void cleanup() { qInstallMessageHandler(previous); }

  void failuresAreLoggedAndGoNoFurther_data() {
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("message");
    QTest::newRow("none") << Failure::none << QString();
    QTest::newRow("before the first await") << Failure::before << "probe failed: refused at once";
    QTest::newRow("after an await") << Failure::after << "probe failed: refused later";
    QTest::newRow("not a std::exception") << Failure::unknown << "probe failed: an unknown failure";
  }
  void failuresAreLoggedAndGoNoFurther() {
    QFETCH(Failure, failure);
    QFETCH(QString, message);
    Receiver receiver;
    auto ended = std::make_shared<int>(0);
    detachTask(lcProbe, "probe failed", work(failure, ended));
    detachTask(lcProbe, "probe failed", &receiver, [failure, ended](Receiver &r) {
      ++r.started;
      return work(failure, ended);
    }, [](Receiver &r) { ++r.done; });
    QCOMPARE(receiver.started, 1);
    if (failure != Failure::before) QTRY_COMPARE(*ended, 2);
    QCOMPARE(receiver.done, 1);
    QCOMPARE(logged.size(), message.isEmpty() ? 0 : 2);
    for (const Logged &line : logged) {
      QCOMPARE(line.category, QStringLiteral("tavu.probe"));
      QCOMPARE(line.message, message);
    }
  }

  void aReceiverThatIsGoneIsNeverTouched() {
    auto receiver = std::make_unique<Receiver>();
    auto ended = std::make_shared<int>(0);
    int starts = 0;
    int dones = 0;
    // Gone while the task waits: the task ends, its follow-up does not run.
    detachTask(lcProbe, "probe failed", receiver.get(), [&starts, ended](Receiver &) {
      ++starts;
      return work(Failure::after, ended);
    }, [&dones](Receiver &) { ++dones; });
    receiver.reset();
    QTRY_COMPARE(*ended, 1);
    QCOMPARE(starts, 1);
    QCOMPARE(dones, 0);
    QCOMPARE(logged.size(), 1);  // the failure still shows in the log

    // Gone before: nothing starts.
    Receiver *none = nullptr;
    detachTask(lcProbe, "probe failed", none, [&starts, ended](Receiver &) {
      ++starts;
      return work(Failure::none, ended);
    }, [&dones](Receiver &) { ++dones; });
    QCOMPARE(starts, 1);
    QCOMPARE(dones, 0);
  }
};

}  // namespace tavu

TAVU_TEST_GUILESS_MAIN(tavu::DetachTaskTest)
#include "detach_task_test.moc"
