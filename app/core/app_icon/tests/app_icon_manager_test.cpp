// The app-icon bookkeeping through its provider: what it reads from language.json at start, what
// a pick stores (and keeps of the file's other keys), and that disposing the provider ends it.
#include "core/app_icon/app_icon_providers.h"
#include "core/l10n/display_preferences.h"
#include "core/lifecycle/lifecycle_providers.h"
#include "platform/state/clock_provider.h"
#include "platform/timing/testing/manual_clock.h"
#include "tests/suites/test_suite.h"

#include <QFile>
#include <QTemporaryDir>
#include <QFloat16>  // QCOMPARE weighs a json value against every overload, qfloat16 too
#include <QTest>

using Json = nlohmann::ordered_json;
using tavu::state::Container;

// Each test builds its own container in which the preference file, a manual clock and a local
// lifecycle are overridden. This means no real time passes, and language.json lives in a temporary
// folder.
class AppIconManagerTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  std::shared_ptr<const tavu::PreferenceFile> file_;
  std::shared_ptr<tavu::testing::ManualClock> clock_;
  tavu::AppLifecycle lifecycle_;

  QString path() const { return dir_.filePath(QStringLiteral("language.json")); }

  // Each call gives a fresh container. The manager is only created once a test reads
  // appIconManagerProvider.
  std::unique_ptr<Container> makeContainer() {
    auto prefs = std::make_shared<const tavu::DisplayPreferencesEnv>(tavu::DisplayPreferencesEnv{file_, clock_});
    return std::make_unique<Container>(QList<tavu::state::Override>{
        tavu::displayPreferencesEnvProvider.overrideWithValue(prefs),
        tavu::clockProvider.overrideWithValue<std::shared_ptr<tavu::Clock>>(clock_),
        tavu::appLifecycleProvider.overrideWithValue(&lifecycle_),
    });
  }

  // Truncate replaces any earlier content, so each test starts from exactly these bytes.
  void writeFile(const QByteArray &content) {
    QFile file(path());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
  }

  // The manager reacts to the counter changing, not to its value, so one increment stands for one
  // pick.
  static void pick(Container &c) {
    auto &counter = c.notifier(tavu::appIconPickedProvider);
    counter.setState(counter.state() + 1);
  }

 private slots:
  void init() {
    QFile::remove(path());
    // Qt Test runs init before every test. It removes the file and resets the clock to noon on 1
    // July 2026, a day outside every holiday window.
    clock_ = std::make_shared<tavu::testing::ManualClock>(QDateTime(QDate(2026, 7, 1), QTime(12, 0), Qt::LocalTime));
    const QString folder = dir_.path();
    // The folder callback always returns the temporary folder, so the preference file resolves to
    // path().
    file_ = std::make_shared<const tavu::PreferenceFile>(QStringLiteral("language.json"),
                                                         [folder]() -> std::optional<QString> { return folder; });
  }

  void startReadsTheBookkeeping_data() {
    QTest::addColumn<QByteArray>("file");  // empty: no file
    QTest::addColumn<QString>("holidaySkip");
    QTest::addColumn<QString>("appliedIcon");
    QTest::newRow("no file") << QByteArray() << "" << "default";
    QTest::newRow("saved values") << QByteArray(R"({"holidaySkip":"yalda:2025-12-18","appliedIcon":"nowruz"})")
                                  << "yalda:2025-12-18" << "nowruz";
    QTest::newRow("other keys only") << QByteArray(R"({"language":"fa"})") << "" << "default";
    // A file that is not an object, or not JSON at all, gives the same defaults as a missing file.
    QTest::newRow("not an object") << QByteArray(R"(["holidaySkip"])") << "" << "default";
    QTest::newRow("not JSON") << QByteArray("{holidaySkip") << "" << "default";
  }
  void startReadsTheBookkeeping() {
    QFETCH(QByteArray, file);
    QFETCH(QString, holidaySkip);
    QFETCH(QString, appliedIcon);
    if (!file.isEmpty()) writeFile(file);
    auto c = makeContainer();
    const tavu::AppIconManager *manager = c->read(tavu::appIconManagerProvider);
    QVERIFY(manager->loaded());
    QCOMPARE(manager->holidaySkip(), holidaySkip);
    QCOMPARE(manager->appliedIcon(), appliedIcon);
    // The icon is asked for once, 400 ms after the start, while the manager lives.
    QCOMPARE(clock_->pendingDelays(), std::vector{std::chrono::milliseconds(400)});  // its context alive
  }

  void pickingDuringAHolidaySkipsIt_data() {
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("stored");  // empty: nothing stored
    QTest::newRow("during Yalda") << QDateTime(QDate(2026, 12, 20), QTime(21, 0), Qt::LocalTime) << "yalda:2026-12-18";
    // 20 March 2026 is in both Nowruz and Ramadan; Nowruz began later, so its key is the one
    // stored.
    QTest::newRow("during Nowruz inside Ramadan")
        << QDateTime(QDate(2026, 3, 20), QTime(9, 0), Qt::LocalTime) << "nowruz:2026-3-16";
    QTest::newRow("outside every holiday") << QDateTime(QDate(2026, 7, 1), QTime(12, 0), Qt::LocalTime) << "";
  }
  void pickingDuringAHolidaySkipsIt() {
    QFETCH(QDateTime, now);
    QFETCH(QString, stored);
    // The file already holds an older skip, plus keys the manager does not know, to show that a
    // pick replaces holidaySkip alone.
    const QByteArray before = R"({"language":"fa","holidaySkip":"nowruz:2025-3-15","future":{"x":[1,2]}})";
    writeFile(before);
    auto c = makeContainer();
    const tavu::AppIconManager *manager = c->read(tavu::appIconManagerProvider);
    clock_->setNow(now);
    pick(*c);
    // Outside a holiday, the file must stay byte for byte as written, which shows that nothing was
    // saved.
    if (stored.isEmpty()) {
      QCOMPARE(manager->holidaySkip(), QStringLiteral("nowruz:2025-3-15"));
      QFile file(path());
      QVERIFY(file.open(QIODevice::ReadOnly));
      QCOMPARE(file.readAll(), before);
      return;
    }
    QCOMPARE(manager->holidaySkip(), stored);
    const Json expected = Json::parse(R"({"language":"fa","future":{"x":[1,2]}})");
    Json saved = file_->read();
    QCOMPARE(QString::fromStdString(saved.value("holidaySkip", "")), stored);
    // With holidaySkip removed, the remaining keys, including the nested one, must equal the
    // originals.
    saved.erase("holidaySkip");
    QCOMPARE(saved, expected);
  }

  void everyPickCounts() {
    auto c = makeContainer();
    const tavu::AppIconManager *manager = c->read(tavu::appIconManagerProvider);
    clock_->setNow(QDateTime(QDate(2026, 10, 6), QTime(8, 0), Qt::LocalTime));
    pick(*c);
    // 6 October 2026 falls in Mehregan, whose window began on 5 October.
    QCOMPARE(manager->holidaySkip(), QStringLiteral("mehregan:2026-10-5"));
    clock_->setNow(QDateTime(QDate(2026, 12, 18), QTime(8, 0), Qt::LocalTime));
    pick(*c);
    // A second pick in another holiday overwrites the first skip, both in memory and in the file.
    QCOMPARE(manager->holidaySkip(), QStringLiteral("yalda:2026-12-18"));
    QCOMPARE(QString::fromStdString(file_->read().value("holidaySkip", "")), QStringLiteral("yalda:2026-12-18"));
  }

  void disposingEndsTheManager() {
    auto c = makeContainer();
    c->read(tavu::appIconManagerProvider);
    // Invalidating disposes the provider, which deletes the manager.
    c->invalidate(tavu::appIconManagerProvider);
    QVERIFY(clock_->pendingDelays().empty());  // the delayed step died with the manager
    // After disposal, neither a resume nor a pick may reach the manager; a pick during Yalda would
    // otherwise create the file that init removed.
    emit lifecycle_.resumed();
    clock_->setNow(QDateTime(QDate(2026, 12, 20), QTime(21, 0), Qt::LocalTime));
    pick(*c);
    QVERIFY(!QFile::exists(path()));  // nobody listens to picks any more
  }
};

TAVU_TEST_GUILESS_MAIN(AppIconManagerTest)
#include "app_icon_manager_test.moc"
