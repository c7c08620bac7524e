// How each key of language.json reads, for well-formed and malformed values.
#include "core/l10n/saved_display_preferences.h"
#include "tests/suites/test_suite.h"

#include <QTest>

using Json = nlohmann::ordered_json;
using tavu::AppLanguage;
using tavu::DigitsMode;

// These declarations let std::optional of each type serve as a QTest data column.
Q_DECLARE_METATYPE(std::optional<tavu::AppLanguage>)
Q_DECLARE_METATYPE(std::optional<tavu::DigitsMode>)
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {
// Json::parse throws on malformed text. Every row below is valid JSON, so these tests cover
// malformed values, not malformed files.
Json parse(const char *text) { return Json::parse(text); }
}  // namespace

// Calls the saved* readers directly on parsed JSON, with no file, clock or container.
class SavedPreferencesTest : public QObject {
  Q_OBJECT

 private slots:
  // Matching is exact against the language code, so a label, another case, a number or a missing
  // key all give nothing.
  void language_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<std::optional<AppLanguage>>("expected");
    QTest::newRow("fa") << QByteArray(R"({"language":"fa"})") << std::optional(AppLanguage::fa);
    QTest::newRow("en") << QByteArray(R"({"language":"en"})") << std::optional(AppLanguage::en);
    QTest::newRow("unknown code") << QByteArray(R"({"language":"de"})") << std::optional<AppLanguage>();
    QTest::newRow("label, not code") << QByteArray(R"({"language":"English"})") << std::optional<AppLanguage>();
    QTest::newRow("upper case") << QByteArray(R"({"language":"FA"})") << std::optional<AppLanguage>();
    QTest::newRow("number") << QByteArray(R"({"language":1})") << std::optional<AppLanguage>();
    QTest::newRow("absent") << QByteArray(R"({})") << std::optional<AppLanguage>();
  }
  void language() {
    QFETCH(QByteArray, file);
    QFETCH(std::optional<AppLanguage>, expected);
    QCOMPARE(tavu::savedLanguage(parse(file.constData())), expected);
  }

  // Only the mode's name is accepted. A numeric index or null is not a string and gives nothing.
  void digits_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<std::optional<DigitsMode>>("expected");
    QTest::newRow("all") << QByteArray(R"({"digits":"all"})") << std::optional(DigitsMode::all);
    QTest::newRow("prose") << QByteArray(R"({"digits":"prose"})") << std::optional(DigitsMode::prose);
    QTest::newRow("dates") << QByteArray(R"({"digits":"dates"})") << std::optional(DigitsMode::dates);
    QTest::newRow("latin") << QByteArray(R"({"digits":"latin"})") << std::optional(DigitsMode::latin);
    QTest::newRow("label, not name") << QByteArray(R"({"digits":"Latin everywhere"})") << std::optional<DigitsMode>();
    QTest::newRow("index") << QByteArray(R"({"digits":3})") << std::optional<DigitsMode>();
    QTest::newRow("null") << QByteArray(R"({"digits":null})") << std::optional<DigitsMode>();
  }
  void digits() {
    QFETCH(QByteArray, file);
    QFETCH(std::optional<DigitsMode>, expected);
    QCOMPARE(tavu::savedDigits(parse(file.constData())), expected);
  }

  // The three switches have different defaults: keypadLatin off, the other two on. Texts and
  // numbers are not JSON booleans, so each falls back to its default. The text "false" leaves the
  // on switches on, and 1 leaves keypadLatin off.
  void switches_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("keypadLatin");
    QTest::addColumn<bool>("groupRepeatedCalls");
    QTest::addColumn<bool>("holidayIcons");
    QTest::newRow("absent") << QByteArray("{}") << false << true << true;
    QTest::newRow("true") << QByteArray(R"({"keypadLatin":true,"groupRepeatedCalls":true,"holidayIcons":true})")
                          << true << true << true;
    QTest::newRow("false") << QByteArray(R"({"keypadLatin":false,"groupRepeatedCalls":false,"holidayIcons":false})")
                           << false << false << false;
    QTest::newRow("texts") << QByteArray(R"({"keypadLatin":"yes","groupRepeatedCalls":"false","holidayIcons":"false"})")
                           << false << true << true;
    QTest::newRow("numbers") << QByteArray(R"({"keypadLatin":1,"groupRepeatedCalls":0,"holidayIcons":0})")
                             << false << true << true;
  }
  void switches() {
    QFETCH(QByteArray, file);
    QFETCH(bool, keypadLatin);
    QFETCH(bool, groupRepeatedCalls);
    QFETCH(bool, holidayIcons);
    const Json saved = parse(file.constData());
    QCOMPARE(tavu::savedKeypadLatin(saved), keypadLatin);
    QCOMPARE(tavu::savedGroupRepeatedCalls(saved), groupRepeatedCalls);
    QCOMPARE(tavu::savedHolidayIcons(saved), holidayIcons);
  }

  // Zero and negative integers are accepted as they are. A fraction, a numeric string and an
  // integer above the qint64 range all give nothing.
  void recentsSeenAt_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<std::optional<qint64>>("expected");
    QTest::newRow("milliseconds") << QByteArray(R"({"recentsSeenAt":1734300000123})") << std::optional<qint64>(1734300000123);
    QTest::newRow("zero") << QByteArray(R"({"recentsSeenAt":0})") << std::optional<qint64>(0);
    QTest::newRow("negative") << QByteArray(R"({"recentsSeenAt":-5})") << std::optional<qint64>(-5);
    QTest::newRow("fraction") << QByteArray(R"({"recentsSeenAt":17343.5})") << std::optional<qint64>();
    QTest::newRow("text") << QByteArray(R"({"recentsSeenAt":"1734300000123"})") << std::optional<qint64>();
    QTest::newRow("too large") << QByteArray(R"({"recentsSeenAt":18446744073709551615})") << std::optional<qint64>();
    QTest::newRow("absent") << QByteArray("{}") << std::optional<qint64>();
  }
  void recentsSeenAt() {
    QFETCH(QByteArray, file);
    QFETCH(std::optional<qint64>, expected);
    QCOMPARE(tavu::savedRecentsSeenAt(parse(file.constData())), expected);
  }

  // An absent key gives the fallback. Any other JSON value goes through the compact text form, so
  // null gives "null" and not "default", and true gives "true".
  void iconTexts_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("appIcon");
    QTest::addColumn<QString>("holidaySkip");
    QTest::addColumn<QString>("appliedIcon");
    QTest::newRow("absent") << QByteArray("{}") << "default" << "" << "default";
    QTest::newRow("texts") << QByteArray(R"({"appIcon":"aurora","holidaySkip":"nowruz","appliedIcon":"yalda"})")
                           << "aurora" << "nowruz" << "yalda";
    QTest::newRow("other values in text form") << QByteArray(R"({"appIcon":5,"holidaySkip":true,"appliedIcon":null})")
                                               << "5" << "true" << "null";
  }
  void iconTexts() {
    QFETCH(QByteArray, file);
    QFETCH(QString, appIcon);
    QFETCH(QString, holidaySkip);
    QFETCH(QString, appliedIcon);
    const Json saved = parse(file.constData());
    QCOMPARE(tavu::savedAppIcon(saved), appIcon);
    QCOMPARE(tavu::savedHolidaySkip(saved), holidaySkip);
    QCOMPARE(tavu::savedAppliedIcon(saved), appliedIcon);
  }
};

TAVU_TEST_GUILESS_MAIN(SavedPreferencesTest)
#include "saved_preferences_test.moc"
