/*
 * Checks how SoundSettings reads and writes JSON, and the ringtones' asset paths and labels. The
 * data rows show that any missing, unknown, wrongly typed or wrongly cased value falls back to its
 * own default (ringtone tavu, keypad tap, in-call sounds on), while the other keys are still read.
 */
#include "core/audio/sound_settings.h"
#include "tests/suites/test_suite.h"

#include <QTest>

using namespace tavu;
using json = nlohmann::ordered_json;

// Registers json and the two enums as metatypes, which QTest::addColumn and QFETCH need for
// columns of these types.
Q_DECLARE_METATYPE(json)
Q_DECLARE_METATYPE(tavu::Ringtone)
Q_DECLARE_METATYPE(tavu::KeypadSounds)

class SoundSettingsTest : public QObject {
  Q_OBJECT
 private slots:
  void fromJson_data() {
    QTest::addColumn<json>("stored");
    QTest::addColumn<Ringtone>("ringtone");
    QTest::addColumn<KeypadSounds>("keypad");
    QTest::addColumn<bool>("inCall");
    QTest::newRow("all set") << json{{"ringtone", "soft"}, {"keypad", "tones"}, {"inCall", false}} << Ringtone::soft
                             << KeypadSounds::tones << false;
    // An unknown ringtone name falls back to tavu, and the missing keys take their defaults.
    QTest::newRow("unknown ringtone, other keys missing") << json{{"ringtone", "jingle"}} << Ringtone::tavu
                                                           << KeypadSounds::tap << true;
    // inCall is read only as a JSON boolean: the string "false" keeps the default of true.
    QTest::newRow("in-call as the text false stays on") << json{{"inCall", "false"}} << Ringtone::tavu
                                                         << KeypadSounds::tap << true;
    QTest::newRow("in-call null stays on") << json{{"inCall", nullptr}} << Ringtone::tavu << KeypadSounds::tap << true;
    QTest::newRow("names are case-sensitive") << json{{"ringtone", "Bright"}, {"keypad", "OFF"}} << Ringtone::tavu
                                               << KeypadSounds::tap << true;
    // A number for ringtone and a boolean for keypad are not names, so both fall back.
    QTest::newRow("wrong types fall back") << json{{"ringtone", 2}, {"keypad", true}} << Ringtone::tavu
                                            << KeypadSounds::tap << true;
    // An array instead of an object yields all the defaults.
    QTest::newRow("not an object") << json::array({1, 2}) << Ringtone::tavu << KeypadSounds::tap << true;
    QTest::newRow("phone ringtone, keypad off") << json{{"ringtone", "phone"}, {"keypad", "off"}, {"inCall", true}}
                                                 << Ringtone::phone << KeypadSounds::off << true;
  }
  void fromJson() {
    QFETCH(json, stored);
    QFETCH(Ringtone, ringtone);
    QFETCH(KeypadSounds, keypad);
    QFETCH(bool, inCall);
    const SoundSettings settings = SoundSettings::fromJson(stored);
    QCOMPARE(settings.ringtone, ringtone);
    QCOMPARE(settings.keypad, keypad);
    QCOMPARE(settings.inCall, inCall);
  }

  void toJsonRoundTripsInKeyOrder() {
    const SoundSettings settings{Ringtone::bright, KeypadSounds::off, false};
    // ordered_json keeps insertion order, so the dump checks the exact key order toJson writes.
    QCOMPARE(QString::fromStdString(settings.toJson().dump()),
             QStringLiteral(R"({"ringtone":"bright","keypad":"off","inCall":false})"));
    // Reading the written JSON back gives equal settings.
    QCOMPARE(SoundSettings::fromJson(settings.toJson()), settings);
  }

  void assetsAndLabels() {
    // The phone ringtone maps to a system default file, while soft maps to a tavu ringtone file.
    QCOMPARE(ringtoneAsset(Ringtone::phone), QStringLiteral("sounds/system_ringtone_default.m4a"));
    QCOMPARE(ringtoneAsset(Ringtone::soft), QStringLiteral("sounds/tavu_ringtone_soft.m4a"));
    QCOMPARE(label(Ringtone::phone), QStringLiteral("Phone ringtone"));
  }
};

TAVU_TEST_APPLESS_MAIN(SoundSettingsTest)
#include "sound_settings_test.moc"
