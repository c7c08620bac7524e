// Which states of the event stream ask for a fresh profile.

#include "core/api/tavu_api_exception.h"
#include "core/events/profile_sync.h"
#include "tests/suites/test_suite.h"

#include <QTest>

#include <stdexcept>

using namespace tavu;
using Value = state::AsyncValue<TavuEvent>;

// Registers the AsyncValue type so it can serve as a QTest data column.
Q_DECLARE_METATYPE(Value)

namespace {

Value named(const char *topic) { return Value::data(TavuEvent{QString::fromLatin1(topic)}); }
// With the default previous value, the error carries no earlier event.
Value failure(std::exception_ptr error, const Value &before = Value::loading()) {
  return Value::error(std::move(error)).withPreviousValue(before);
}
// An API error with the given status code; only the code differs between the rows that use it.
std::exception_ptr status(int code) { return std::make_exception_ptr(TavuApiException(QStringLiteral("Signed out"), code)); }

}  // namespace

class ProfileSyncTest : public QObject {
  Q_OBJECT

 private slots:
  // A new event or a reload keeps the previous event's answer, so a state built on "connected"
  // asks for a refresh. A 401 asks for one whatever came before; a 403 or any other error does
  // not.
  void states_data() {
    QTest::addColumn<Value>("value");
    QTest::addColumn<bool>("refresh");
    QTest::newRow("configuration") << named("configuration") << true;
    QTest::newRow("directory") << named("directory") << true;
    QTest::newRow("connected") << named("connected") << true;
    QTest::newRow("calls") << named("calls") << false;
    QTest::newRow("inbox") << named("inbox") << false;
    QTest::newRow("the first load") << Value::loading() << false;
    QTest::newRow("reloading after connected") << named("connected").asLoading() << true;
    QTest::newRow("reloading after calls") << named("calls").asLoading() << false;
    QTest::newRow("an error after connected") << failure(std::make_exception_ptr(std::runtime_error("x")), named("connected")) << true;
    QTest::newRow("another error before any event") << failure(std::make_exception_ptr(std::runtime_error("x"))) << false;
    QTest::newRow("403 before any event") << failure(status(403)) << false;
    QTest::newRow("401 before any event") << failure(status(401)) << true;
    QTest::newRow("401 after calls") << failure(status(401), named("calls")) << true;
  }
  void states() {
    QFETCH(Value, value);
    QFETCH(bool, refresh);
    // Each row feeds one state to wantsProfileRefresh and checks the answer.
    QCOMPARE(wantsProfileRefresh(value), refresh);
  }
};

TAVU_TEST_GUILESS_MAIN(ProfileSyncTest)
#include "profile_sync_test.moc"
