// The display preferences: defaults, round trips through language.json, malformed files, what
// is written when, and that a late read never replaces what the user just chose.
#include "core/l10n/display_preferences.h"
#include "platform/timing/testing/manual_clock.h"
#include "tests/suites/test_suite.h"

#include <QFile>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QFloat16>  // QCOMPARE weighs a json value against every overload, qfloat16 too
#include <QTest>

using Json = nlohmann::ordered_json;
using tavu::AppLanguage;
using tavu::DigitsMode;

// Each test builds a fresh state::Container with displayPreferencesEnvProvider overridden by a
// PreferenceFile in a temporary folder and a manual clock, so both the file and "now" are under
// the test's control. The providers write through to process-wide current language, digits and
// keypad values. These outlive any container, which is why init resets them.
class DisplayPreferencesTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  // Shared with the env, so setNow moves the time the providers see.
  std::shared_ptr<tavu::testing::ManualClock> clock_;
  std::shared_ptr<const tavu::PreferenceFile> file_;

  QString path() const { return dir_.filePath(QStringLiteral("language.json")); }

  // A new container per call lets a test simulate a restart: drop one container and make another
  // over the same file.
  std::unique_ptr<tavu::state::Container> makeContainer() {
    auto env = std::make_shared<const tavu::DisplayPreferencesEnv>(
        tavu::DisplayPreferencesEnv{file_, clock_});
    return std::make_unique<tavu::state::Container>(
        QList<tavu::state::Override>{tavu::displayPreferencesEnvProvider.overrideWithValue(env)});
  }

  // Used before the container is made, so the deferred read finds the content. QFile closes when
  // it goes out of scope, which flushes the write.
  void writeFile(const QByteArray &content) {
    QFile file(path());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
  }

  Json saved() const { return file_->read(); }
  void setNow(qint64 msSinceEpoch) { clock_->setNow(QDateTime::fromMSecsSinceEpoch(msSinceEpoch)); }

  // Lets the deferred reads of the file run.
  static void settle() { QCoreApplication::processEvents(); }

 private slots:
  // The QTemporaryDir lives for the whole class, so the previous test's file must be removed. Now
  // starts at 1000 so that the first recentsSeen value can be checked against it.
  void init() {
    QFile::remove(path());
    tavu::setCurrentLanguage(AppLanguage::en);
    tavu::setCurrentDigits(DigitsMode::all);
    tavu::setCurrentKeypadLatin(false);
    clock_ = std::make_shared<tavu::testing::ManualClock>();
    setNow(1000);
    const QString folder = dir_.path();
    // The folder lambda is how PreferenceFile locates the file. A lambda returning no folder is
    // the unwritable case tested last.
    file_ = std::make_shared<const tavu::PreferenceFile>(QStringLiteral("language.json"),
                                                         [folder]() -> std::optional<QString> { return folder; });
  }

  // The first reads create each provider before the file is read. Moving the clock to 2000 before
  // settle shows that with no saved recentsSeenAt the deferred read takes the clock's time at that
  // moment. Reading and keeping defaults must not create the file.
  void defaultsWithoutAFile() {
    auto c = makeContainer();
    QCOMPARE(c->read(tavu::languageProvider), AppLanguage::en);
    QCOMPARE(c->read(tavu::recentsSeenProvider), qint64(1000));
    c->read(tavu::digitsProvider);
    c->read(tavu::keypadLatinProvider);
    c->read(tavu::groupRepeatedCallsProvider);
    c->read(tavu::appIconProvider);
    c->read(tavu::holidayIconsProvider);
    setNow(2000);  // the file is read a moment after start
    settle();
    QCOMPARE(c->read(tavu::languageProvider), AppLanguage::en);
    QCOMPARE(c->read(tavu::digitsProvider), DigitsMode::all);
    QCOMPARE(c->read(tavu::keypadLatinProvider), false);
    QCOMPARE(c->read(tavu::groupRepeatedCallsProvider), true);
    QCOMPARE(c->read(tavu::recentsSeenProvider), qint64(2000));
    QCOMPARE(c->read(tavu::appIconProvider), QStringLiteral("default"));
    QCOMPARE(c->read(tavu::holidayIconsProvider), true);
    QCOMPARE(c->read(tavu::appIconPickedProvider), 0);
    QVERIFY(!QFile::exists(path()));
  }

  // The inner block sets every value and settles, then its container is dropped. The globals are
  // then reset, so the second container's first read of en proves the later values come from the
  // file and not from leftovers.
  void roundTripThroughTheFile() {
    {
      auto c = makeContainer();
      c->notifier(tavu::languageProvider).set(AppLanguage::fa);
      c->notifier(tavu::digitsProvider).set(DigitsMode::prose);
      c->notifier(tavu::keypadLatinProvider).set(true);
      c->notifier(tavu::groupRepeatedCallsProvider).set(false);
      setNow(1734300000123);
      c->notifier(tavu::recentsSeenProvider).markSeen();
      settle();
    }
    tavu::setCurrentLanguage(AppLanguage::en);
    tavu::setCurrentDigits(DigitsMode::all);
    tavu::setCurrentKeypadLatin(false);
    // The clock is at 5, yet recentsSeen must come back as the saved value, so a saved value beats
    // the clock.
    setNow(5);
    auto c = makeContainer();
    QCOMPARE(c->read(tavu::languageProvider), AppLanguage::en);  // until the file is read
    c->read(tavu::digitsProvider);
    c->read(tavu::keypadLatinProvider);
    c->read(tavu::groupRepeatedCallsProvider);
    c->read(tavu::recentsSeenProvider);
    settle();
    QCOMPARE(c->read(tavu::languageProvider), AppLanguage::fa);
    QCOMPARE(c->read(tavu::digitsProvider), DigitsMode::prose);
    QCOMPARE(c->read(tavu::keypadLatinProvider), true);
    QCOMPARE(c->read(tavu::groupRepeatedCallsProvider), false);
    QCOMPARE(c->read(tavu::recentsSeenProvider), qint64(1734300000123));
    QCOMPARE(tavu::currentLanguage(), AppLanguage::fa);
    QCOMPARE(tavu::currentDigits(), DigitsMode::prose);
    QCOMPARE(tavu::currentKeypadLatin(), true);
  }

  // Every row keeps the default for each key it gets wrong. "some good, some bad" shows that keys
  // are judged one by one: an invalid digits value does not discard a valid language or
  // keypadLatin.
  void malformedFiles_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<AppLanguage>("language");
    QTest::addColumn<DigitsMode>("digits");
    QTest::addColumn<bool>("keypadLatin");
    QTest::addColumn<bool>("group");
    QTest::newRow("not JSON") << QByteArray("{language: fa") << AppLanguage::en << DigitsMode::all << false << true;
    QTest::newRow("array") << QByteArray("[1,2]") << AppLanguage::en << DigitsMode::all << false << true;
    QTest::newRow("names of nothing") << QByteArray(R"({"language":"de","digits":"arabic"})")
                                      << AppLanguage::en << DigitsMode::all << false << true;
    QTest::newRow("wrong types") << QByteArray(R"({"keypadLatin":"yes","groupRepeatedCalls":0,"language":1})")
                                 << AppLanguage::en << DigitsMode::all << false << true;
    QTest::newRow("some good, some bad") << QByteArray(R"({"language":"fa","digits":7,"keypadLatin":true})")
                                         << AppLanguage::fa << DigitsMode::all << true << true;
  }
  void malformedFiles() {
    QFETCH(QByteArray, content);
    QFETCH(AppLanguage, language);
    QFETCH(DigitsMode, digits);
    QFETCH(bool, keypadLatin);
    QFETCH(bool, group);
    writeFile(content);
    auto c = makeContainer();
    c->read(tavu::languageProvider);
    c->read(tavu::digitsProvider);
    c->read(tavu::keypadLatinProvider);
    c->read(tavu::groupRepeatedCallsProvider);
    // No row holds recentsSeenAt, so the clock's 77 at the deferred read is expected.
    setNow(77);
    c->read(tavu::recentsSeenProvider);
    settle();
    QCOMPARE(c->read(tavu::languageProvider), language);
    QCOMPARE(c->read(tavu::digitsProvider), digits);
    QCOMPARE(c->read(tavu::keypadLatinProvider), keypadLatin);
    QCOMPARE(c->read(tavu::groupRepeatedCallsProvider), group);
    QCOMPARE(c->read(tavu::recentsSeenProvider), qint64(77));
  }

  // Setting each value to the one it already has must not create the file.
  void theSameValueWritesNothing() {
    auto c = makeContainer();
    settle();
    c->notifier(tavu::languageProvider).set(AppLanguage::en);
    c->notifier(tavu::digitsProvider).set(DigitsMode::all);
    c->notifier(tavu::groupRepeatedCallsProvider).set(true);
    QVERIFY(!QFile::exists(path()));
  }

  // The file holds keys these providers never use, one of them nested. A single change rewrites
  // the file, and every other key must survive with its value.
  void changesKeepEveryOtherKey() {
    writeFile(R"({"appIcon":"aurora","holidaySkip":"nowruz","someday":{"x":[1,2]},"language":"fa"})");
    auto c = makeContainer();
    c->read(tavu::digitsProvider);
    settle();
    c->notifier(tavu::digitsProvider).set(DigitsMode::dates);
    QCOMPARE(saved(), Json::parse(R"({"appIcon":"aurora","holidaySkip":"nowruz","someday":{"x":[1,2]},
                                      "language":"fa","digits":"dates"})"));
  }

  // Three sets happen before any read has settled. Each write must build on the previous one, or
  // only the last key would remain.
  void quickSuccessiveChangesKeepEachOther() {
    auto c = makeContainer();
    c->notifier(tavu::languageProvider).set(AppLanguage::fa);
    c->notifier(tavu::digitsProvider).set(DigitsMode::latin);
    c->notifier(tavu::keypadLatinProvider).set(true);
    settle();
    QCOMPARE(saved(), Json::parse(R"({"language":"fa","digits":"latin","keypadLatin":true})"));
  }

  void markSeenWritesEveryTime() {
    auto c = makeContainer();
    settle();
    setNow(10);
    c->notifier(tavu::recentsSeenProvider).markSeen();
    QCOMPARE(saved()["recentsSeenAt"].get<qint64>(), qint64(10));
    setNow(20);
    c->notifier(tavu::recentsSeenProvider).markSeen();
    QCOMPARE(saved()["recentsSeenAt"].get<qint64>(), qint64(20));
    QCOMPARE(c->read(tavu::recentsSeenProvider), qint64(20));
  }

  // The file disagrees with everything the user sets before settle. After the deferred read, the
  // user's choices must stand in the container, in the globals and in the file, which the read
  // must not roll back.
  void aLateReadNeverReplacesTheUsersChoice() {
    writeFile(R"({"language":"en","digits":"latin","keypadLatin":false,"recentsSeenAt":3})");
    auto c = makeContainer();
    // The user acts before the file has been read.
    c->notifier(tavu::languageProvider).set(AppLanguage::fa);
    c->notifier(tavu::digitsProvider).set(DigitsMode::dates);
    c->notifier(tavu::keypadLatinProvider).set(true);
    setNow(900);
    c->notifier(tavu::recentsSeenProvider).markSeen();
    settle();
    QCOMPARE(c->read(tavu::languageProvider), AppLanguage::fa);
    QCOMPARE(c->read(tavu::digitsProvider), DigitsMode::dates);
    QCOMPARE(c->read(tavu::keypadLatinProvider), true);
    QCOMPARE(c->read(tavu::recentsSeenProvider), qint64(900));
    QCOMPARE(tavu::currentLanguage(), AppLanguage::fa);
    QCOMPARE(tavu::currentDigits(), DigitsMode::dates);
    QCOMPARE(saved(), Json::parse(R"({"language":"fa","digits":"dates","keypadLatin":true,"recentsSeenAt":900})"));
  }

  // Both the listener and the changed signal fire at once inside set, once each, with no event
  // processing in between.
  void changesReachTheScreens() {
    auto c = makeContainer();
    QSignalSpy spy(&tavu::displayLanguageSignals(), &tavu::DisplayLanguageSignals::changed);
    QList<AppLanguage> heard;
    auto subscription = c->listen(tavu::languageProvider, [&heard](AppLanguage next) { heard.append(next); });
    c->notifier(tavu::languageProvider).set(AppLanguage::fa);
    QCOMPARE(heard, QList<AppLanguage>{AppLanguage::fa});
    QCOMPARE(spy.size(), 1);
  }

  // The folder lambda returns nothing, so no file can be written. The value set must still hold in
  // the container and the global for the run.
  void unwritableFolderKeepsTheValueForTheRun() {
    auto env = std::make_shared<const tavu::DisplayPreferencesEnv>(tavu::DisplayPreferencesEnv{
        std::make_shared<const tavu::PreferenceFile>(QStringLiteral("language.json"),
                                                     [] { return std::optional<QString>(); }),
        std::make_shared<tavu::testing::ManualClock>()});
    tavu::state::Container c({tavu::displayPreferencesEnvProvider.overrideWithValue(env)});
    c.notifier(tavu::languageProvider).set(AppLanguage::fa);
    settle();
    QCOMPARE(c.read(tavu::languageProvider), AppLanguage::fa);
    QCOMPARE(tavu::currentLanguage(), AppLanguage::fa);
  }
};

TAVU_TEST_GUILESS_MAIN(DisplayPreferencesTest)
#include "display_preferences_test.moc"
