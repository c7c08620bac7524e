// tavu::tr and its parts: dictionary, trimmed lookup, " · " pieces, patterns, digit modes.
#include "core/l10n/translation.h"
#include "tests/suites/test_suite.h"

#include <QObject>
#include <QTest>

using tavu::AppLanguage;
using tavu::DigitsMode;

namespace tavu {

// A QObject whose member calls the translation: inside such a class a bare `tr` is QObject::tr.
class SomeScreenModel : public QObject {
  Q_OBJECT
 public:
  // Qualified call: inside a QObject subclass an unqualified tr resolves to QObject::tr instead of
  // the app's translation.
  QString ourTitle() const { return tavu::tr(QStringLiteral("Voicemail")); }
  // Qt's own translation, which never consults the app's dictionary; the test expects the English
  // text back.
  QString qtTitle() const { return QObject::tr("Voicemail"); }
};

}  // namespace tavu

namespace {

const QString kSep = QStringLiteral(" \u00B7 ");

// Sets all three process-wide values. keypadLatin defaults to false, so rows that do not mention
// the keypad use the Persian keypad state.
void setUi(AppLanguage language, DigitsMode digits, bool keypadLatin = false) {
  tavu::setCurrentLanguage(language);
  tavu::setCurrentDigits(digits);
  tavu::setCurrentKeypadLatin(keypadLatin);
}

}  // namespace

class TranslationTest : public QObject {
  Q_OBJECT

 private slots:
  // Each test starts from English with every digit converted and the keypad not forced Latin,
  // since tests change these globals.
  void init() { setUi(AppLanguage::en, DigitsMode::all); }

  // In English no step applies: no dictionary, no trimming, no pattern and no digit conversion.
  // Even " Voicemail " keeps its blanks.
  void englishUiChangesNothing_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("key") << "Voicemail";
    QTest::newRow("pattern") << "3 calls";
    QTest::newRow("digits") << "Yesterday · 09:15";
    QTest::newRow("blanks around a key") << " Voicemail ";
    QTest::newRow("empty") << "";
  }
  // Checked both through tr, which reads the current language, and through translate with English
  // passed explicitly.
  void englishUiChangesNothing() {
    QFETCH(QString, text);
    QCOMPARE(tavu::tr(text), text);
    QCOMPARE(tavu::translate(text, AppLanguage::en), text);
  }

  // Rows for translate alone. No digit localization happens here, which is why every result keeps
  // its ASCII digits.
  void translatePersian_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("key") << "Voicemail" << u"پیام صوتی"_qs;
    // Lookup is exact: case differs, and a key inside a longer text is not found.
    QTest::newRow("keys are case-sensitive") << "voicemail" << "voicemail";
    QTest::newRow("key inside a longer text") << "Voicemail now" << "Voicemail now";
    // Blanks are trimmed only for the dictionary lookup. The set trimmed is the ECMAScript white
    // space set, so tab, no-break space, BOM and U+2028 go, while U+0085 stays.
    QTest::newRow("trimmed key drops the blanks") << " Voicemail " << u"پیام صوتی"_qs;
    QTest::newRow("trimmed: tab, no-break space") << "\tVoicemail\u00A0" << u"پیام صوتی"_qs;
    QTest::newRow("trimmed: BOM and line separator") << "\uFEFFVoicemail\u2028" << u"پیام صوتی"_qs;
    QTest::newRow("U+0085 is no white space") << "Voicemail\u0085" << "Voicemail\u0085";
    // The dictionary is consulted before the patterns, so an exact key wins even though the Call
    // pattern would also match.
    QTest::newRow("key that starts with Call") << "Call back" << u"تماس مجدد"_qs;
    QTest::newRow("Call pattern") << "Call 1234" << u"تماس با 1234"_qs;
    // The pieces are joined again with a Persian comma: a middle dot beside Persian digits reads
    // as a Persian zero.
    QTest::newRow("pieces") << "Yesterday · 09:15" << u"دیروز، 09:15"_qs;
    // Each " · " piece is translated on its own. An unknown piece such as Reception stays English,
    // and the pieces are rejoined with a Persian comma.
    QTest::newRow("pieces, pattern inside") << "3 calls · Yesterday · Reception"
                                            << u"3 تماس، دیروز، Reception"_qs;
    // Splitting consumes only " · ", so this piece keeps its leading no-break space; the trimmed
    // lookup then finds Today.
    QTest::newRow("pieces, trimmed piece") << "Missed · \u00A0Today" << u"از دست رفته، امروز"_qs;
    // A text containing the separator is split before any pattern is tried. "Call 12" is then
    // matched as a piece, and "3" stays as it is.
    QTest::newRow("whole text with separator not tried as pattern")
        << "Call 12 · 3" << u"تماس با 12، 3"_qs;
    QTest::newRow("dictionary before rule 1") << "Answered by a colleague" << u"پاسخ داده شد توسط همکار"_qs;
    QTest::newRow("rule 1") << "Answered by Reception" << u"پاسخ داده شد توسط Reception"_qs;
    QTest::newRow("rule 7") << "2 hr 5 min" << u"2 ساعت و 5 دقیقه"_qs;
    QTest::newRow("rule 8") << "2 hr" << u"2 ساعت"_qs;
    QTest::newRow("rule 16, empty group") << "Not registered ()" << u"ثبت نشده ()"_qs;
    // The expected outputs show the first group ending at the first parenthesis, with the rest
    // kept as the cause.
    QTest::newRow("rule 19, shortest first group") << "Could not reach the server (timed out)."
                                                   << u"دسترسی به the server ممکن نشد (timed out)."_qs;
    QTest::newRow("rule 19, parentheses in the cause") << "Could not reach a (b) (c)."
                                                       << u"دسترسی به a ممکن نشد (b) (c)."_qs;
    QTest::newRow("rule 5") << "12 calls" << u"12 تماس"_qs;
    QTest::newRow("no count") << "calls" << "calls";
    QTest::newRow("rules are case-sensitive") << "12 Calls" << "12 Calls";
    QTest::newRow("rule 18") << "Tavu returned 503." << u"تاوو پاسخ 503 برگرداند."_qs;
    QTest::newRow("rule 25") << "Step 2 of 3" << u"مرحله 2 از 3"_qs;
    // Persian digits do not count as a number for the count pattern, and a trailing line feed
    // defeats the end anchor, because patterns see the untrimmed text.
    QTest::newRow("\\d is ASCII only") << u"۱۲ calls"_qs << u"۱۲ calls"_qs;
    QTest::newRow("$ is the very end") << "12 calls\n" << "12 calls\n";
    // The dot in patterns stops at a line feed and at U+2028 but matches U+0085.
    QTest::newRow(". stops at a line feed") << "Call a\nb" << "Call a\nb";
    QTest::newRow(". stops at U+2028") << "Call a\u2028b" << "Call a\u2028b";
    QTest::newRow(". passes U+0085") << "Call a\u0085b" << u"تماس با a\u0085b"_qs;
    QTest::newRow("unknown") << "Something new" << "Something new";
  }
  // translate is given Persian directly, so the English current language set by init does not
  // matter here.
  void translatePersian() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(tavu::translate(text, AppLanguage::fa), expected);
  }

  // Rows for the full tr: translation first, then digit localization by mode.
  void trPersian_data() {
    QTest::addColumn<DigitsMode>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("all: pieces and time") << DigitsMode::all << "Yesterday · 09:15" << u"دیروز، ۰۹:۱۵"_qs;
    QTest::newRow("all: a count beside the joiner") << DigitsMode::all << "Voicemail · 1" << u"پیام صوتی، ۱"_qs;
    QTest::newRow("all: phone converted") << DigitsMode::all << "+98 21 1234 5678" << u"+۹۸ ۲۱ ۱۲۳۴ ۵۶۷۸"_qs;
    QTest::newRow("all: long number converted") << DigitsMode::all << "Call 09121234567"
                                                << u"تماس با ۰۹۱۲۱۲۳۴۵۶۷"_qs;
    // In prose mode a whole text made only of phone characters with more than six digits stays
    // Latin; here there are 12 digits. "123 456" has only 6, so it is converted word by word.
    QTest::newRow("prose: phone number stays") << DigitsMode::prose << "+98 21 1234 5678" << "+98 21 1234 5678";
    QTest::newRow("prose: bracketed phone stays") << DigitsMode::prose << "(021) 1234-567" << "(021) 1234-567";
    QTest::newRow("prose: six digits are no phone") << DigitsMode::prose << "123 456" << u"۱۲۳ ۴۵۶"_qs;
    QTest::newRow("prose: count") << DigitsMode::prose << "3 calls" << u"۳ تماس"_qs;
    // The whole text is not phone-like, so words are judged one by one. 09121234567 has 11 digits,
    // more than 6, and stays Latin, while 10 is converted.
    QTest::newRow("prose: mobile number inside a sentence") << DigitsMode::prose
        << "Call 09121234567 at 10" << u"تماس با 09121234567 at ۱۰"_qs;
    QTest::newRow("prose: plus sign") << DigitsMode::prose << "Ext. +12" << u"داخلی +12"_qs;
    // Date and time words skip every prose and letter check, so an 8-digit date is still
    // converted.
    QTest::newRow("prose: date with many digits") << DigitsMode::prose << "1403/05/12" << u"۱۴۰۳/۰۵/۱۲"_qs;
    QTest::newRow("dates: count stays") << DigitsMode::dates << "3 calls" << u"3 تماس"_qs;
    QTest::newRow("dates: time") << DigitsMode::dates << "12:30" << u"۱۲:۳۰"_qs;
    QTest::newRow("dates: time with seconds") << DigitsMode::dates << "01:02:03" << u"۰۱:۰۲:۰۳"_qs;
    QTest::newRow("dates: date") << DigitsMode::dates << "1403/05/12" << u"۱۴۰۳/۰۵/۱۲"_qs;
    QTest::newRow("dates: dashed date") << DigitsMode::dates << "2024-3-20" << u"۲۰۲۴-۳-۲۰"_qs;
    // The time form allows at most two hour digits, and the date form at most four year digits, so
    // both words are left alone.
    QTest::newRow("dates: not a time") << DigitsMode::dates << "123:45" << "123:45";
    QTest::newRow("dates: not a date") << DigitsMode::dates << "12345/1/1" << "12345/1/1";
    // Three dotted numbers keep a word Latin, even inside parentheses, since that match is not
    // anchored. "1.5" has only two parts and is converted.
    QTest::newRow("all: version") << DigitsMode::all << "1.2.3" << "1.2.3";
    QTest::newRow("all: version inside a word") << DigitsMode::all << "(1.2.3)" << "(1.2.3)";
    QTest::newRow("all: decimal is no version") << DigitsMode::all << "1.5" << u"۱.۵"_qs;
    QTest::newRow("prose: version") << DigitsMode::prose << "2.10.4" << "2.10.4";
    QTest::newRow("all: sip address") << DigitsMode::all << "sip:100" << "sip:100";
    QTest::newRow("all: letter and digit") << DigitsMode::all << "T9" << "T9";
    QTest::newRow("prose: letter and digit") << DigitsMode::prose << "T9" << "T9";
    // Words are split on white space, so "T9" keeps its digit because of its letter, while "12:30"
    // is a separate word and is converted.
    QTest::newRow("all: a date is converted even with letters around") << DigitsMode::all
        << "T9 12:30" << u"T9 ۱۲:۳۰"_qs;
    QTest::newRow("latin: digits stay") << DigitsMode::latin << "3 calls" << u"3 تماس"_qs;
    // Latin mode returns the translation untouched, so the Persian digits here already come out of
    // translate.
    QTest::newRow("latin: Persian digits of a value stay") << DigitsMode::latin << "30 minutes" << u"۳۰ دقیقه"_qs;
    QTest::newRow("white space runs kept") << DigitsMode::all << "  3\t\t4\u00A0 5 " << u"  ۳\t\t۴\u00A0 ۵ "_qs;
    QTest::newRow("no-break space splits words") << DigitsMode::all << "ab\u00A03" << u"ab\u00A0۳"_qs;
    QTest::newRow("BOM splits words") << DigitsMode::all << "ab\uFEFF3" << u"ab\uFEFF۳"_qs;
    QTest::newRow("U+0085 does not split") << DigitsMode::all << "ab\u00853" << "ab\u00853";
    QTest::newRow("U+180E does not split") << DigitsMode::all << "ab\u180E3" << "ab\u180E3";
    // Already Persian text has no dictionary key and no ASCII digit, so tr returns it unchanged.
    QTest::newRow("already translated") << DigitsMode::all << u"دیروز، ۰۹:۱۵"_qs << u"دیروز، ۰۹:۱۵"_qs;
  }
  // A second tr must give the same result, since labels apply tr to texts that screens have
  // already passed through it.
  void trPersian() {
    QFETCH(DigitsMode, mode);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    setUi(AppLanguage::fa, mode);
    QCOMPARE(tavu::tr(text), expected);
    // A screen may pass a text through tr before the label applies tr again.
    QCOMPARE(tavu::tr(tavu::tr(text)), expected);
  }

  // The language is taken from the argument, while the digit mode is still the current one.
  void localizeDigitsOnlyForPersian() {
    setUi(AppLanguage::fa, DigitsMode::all);
    QCOMPARE(tavu::localizeDigits(QStringLiteral("12:30"), AppLanguage::en), QStringLiteral("12:30"));
    QCOMPARE(tavu::localizeDigits(QStringLiteral("12:30"), AppLanguage::fa), u"۱۲:۳۰"_qs);
  }

  // toLatinDigits maps both Persian and Arabic-Indic digits. toPersianDigits maps only ASCII, so
  // an Arabic-Indic digit survives it.
  void digitConverters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("latin");
    QTest::addColumn<QString>("persian");
    QTest::newRow("mixed Persian and Arabic-Indic") << u"۰۹۱۲٣"_qs << "09123" << u"۰۹۱۲٣"_qs;
    QTest::newRow("ASCII with separator") << "0912-34" << "0912-34" << u"۰۹۱۲-۳۴"_qs;
    QTest::newRow("all ten") << "0123456789" << "0123456789" << u"۰۱۲۳۴۵۶۷۸۹"_qs;
    QTest::newRow("Arabic-Indic ten") << u"٠١٢٣٤٥٦٧٨٩"_qs << "0123456789" << u"٠١٢٣٤٥٦٧٨٩"_qs;
    QTest::newRow("other text untouched") << "+*#abc" << "+*#abc" << "+*#abc";
  }
  void digitConverters() {
    QFETCH(QString, text);
    QFETCH(QString, latin);
    QFETCH(QString, persian);
    QCOMPARE(tavu::toLatinDigits(text), latin);
    QCOMPARE(tavu::toPersianDigits(text), persian);
  }

  // True only for Persian with every digit converted and the keypad not forced Latin.
  void keypadPersian_data() {
    QTest::addColumn<AppLanguage>("language");
    QTest::addColumn<DigitsMode>("mode");
    QTest::addColumn<bool>("keypadLatin");
    QTest::addColumn<bool>("expected");
    QTest::newRow("fa all") << AppLanguage::fa << DigitsMode::all << false << true;
    QTest::newRow("fa all, Latin keypad") << AppLanguage::fa << DigitsMode::all << true << false;
    QTest::newRow("fa prose") << AppLanguage::fa << DigitsMode::prose << false << false;
    QTest::newRow("fa dates") << AppLanguage::fa << DigitsMode::dates << false << false;
    QTest::newRow("fa latin") << AppLanguage::fa << DigitsMode::latin << false << false;
    QTest::newRow("en all") << AppLanguage::en << DigitsMode::all << false << false;
  }
  void keypadPersian() {
    QFETCH(AppLanguage, language);
    QFETCH(DigitsMode, mode);
    QFETCH(bool, keypadLatin);
    QFETCH(bool, expected);
    setUi(language, mode, keypadLatin);
    QCOMPARE(tavu::keypadPersian(), expected);
  }

  void qualifiedTrInsideAQObject() {
    setUi(AppLanguage::fa, DigitsMode::all);
    tavu::SomeScreenModel model;
    QCOMPARE(model.ourTitle(), u"پیام صوتی"_qs);
    // The trap the qualified name avoids: Qt's tr knows nothing of the dictionary.
    QCOMPARE(model.qtTitle(), QStringLiteral("Voicemail"));
  }

  // tr reads language and digit mode at each call. A string computed before the change keeps its
  // Persian digits, and later calls follow the new values.
  void trReadsTheValuesAtCallTime() {
    setUi(AppLanguage::fa, DigitsMode::all);
    const QString before = tavu::tr(QStringLiteral("3 calls"));
    tavu::setCurrentDigits(DigitsMode::latin);
    QCOMPARE(before, u"۳ تماس"_qs);
    QCOMPARE(tavu::tr(QStringLiteral("3 calls")), u"3 تماس"_qs);
    tavu::setCurrentLanguage(AppLanguage::en);
    QCOMPARE(tavu::tr(QStringLiteral("3 calls")), QStringLiteral("3 calls"));
  }
};

TAVU_TEST_GUILESS_MAIN(TranslationTest)
#include "translation_test.moc"
