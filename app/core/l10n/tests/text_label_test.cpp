// The app's text label: digit runs, their font, escaping of user text, and the QML label itself.
#include "core/l10n/language.h"
#include "core/l10n/text_label.h"
#include "tests/suites/test_suite.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

using tavu::TextRun;

// Lets the digitRunFont rows carry std::optional<int> columns through QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// Properties read back from one created label. textFormat starts at -1 so that a label that failed
// to build never passes for PlainText (0) or StyledText (4).
struct Label {
  QString text;
  int textFormat = -1;
  QString shown;
  QString accessibleName;
};

}  // namespace

class TextLabelTest : public QObject {
  Q_OBJECT

  QQmlEngine engine_;

  // Creates an L.Text from inline source, with the label and any extra property assignments, and
  // reads its properties before the unique_ptr destroys it. On a load error it logs the errors and
  // returns an empty Label, so the comparisons fail instead of crashing.
  Label build(const QString &label, const QString &extra = {}) {
    QQmlComponent component(&engine_);
    component.setData(QStringLiteral("import QtQuick\nimport Tavu.L10n as L\nL.Text { label: %1; %2 }")
                          .arg(jsString(label), extra)
                          .toUtf8(),
                      QUrl());
    std::unique_ptr<QObject> object(component.create());
    if (!object) {
      qWarning() << component.errors();
      return {};
    }
    return Label{object->property("text").toString(), object->property("textFormat").toInt(),
                 object->property("shown").toString(), accessibleName(object.get())};
  }

  // Quotes text as a JavaScript string literal for the inline source. A quote or backslash gets a
  // leading backslash and a line feed becomes \n, so a"b becomes "a\"b"; other characters are
  // copied unchanged.
  static QString jsString(const QString &text) {
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
      if (c == u'"' || c == u'\\') out += u'\\';
      if (c == u'\n') {
        out += QStringLiteral("\\n");
        continue;
      }
      out += c;
    }
    return out + u'"';
  }

  // Returns the "name" property of the first direct child whose class name contains "Accessible",
  // or an empty string when there is no such child.
  static QString accessibleName(QObject *item) {
    for (QObject *child : item->children()) {
      if (QString::fromLatin1(child->metaObject()->className()).contains(QStringLiteral("Accessible")))
        return child->property("name").toString();
    }
    return {};
  }

 private slots:
  // Added before any component is created, so the Tavu.L10n import in the inline sources can be
  // resolved from the resource tree.
  void initTestCase() { engine_.addImportPath(QStringLiteral("qrc:/qt/qml")); }

  // Runs before each test. Language and digit mode are process-wide settings that the Persian
  // tests change, so each test starts again from English with every digit converted.
  void init() {
    tavu::setCurrentLanguage(tavu::AppLanguage::en);
    tavu::setCurrentDigits(tavu::DigitsMode::all);
  }

  // Only U+06F0..U+06F9 form digit runs. ASCII digits and the Arabic-Indic three stay in text
  // runs, and an empty text yields no run at all rather than one empty run.
  void splitDigitRuns_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<TextRun>>("runs");
    QTest::newRow("time") << u"۱۲:۳۰"_qs
                          << QList<TextRun>{{u"۱۲"_qs, true}, {u":"_qs, false}, {u"۳۰"_qs, true}};
    QTest::newRow("text around") << u"ساعت ۹ صبح"_qs
                                 << QList<TextRun>{{u"ساعت "_qs, false}, {u"۹"_qs, true}, {u" صبح"_qs, false}};
    QTest::newRow("no Persian digit") << u"Call 1234"_qs << QList<TextRun>{{u"Call 1234"_qs, false}};
    QTest::newRow("Arabic-Indic digits are no run") << u"٣"_qs << QList<TextRun>{{u"٣"_qs, false}};
    QTest::newRow("empty") << QString() << QList<TextRun>{};
  }
  void splitDigitRuns() {
    QFETCH(QString, text);
    QFETCH(QList<TextRun>, runs);
    QCOMPARE(tavu::splitDigitRuns(text), runs);
  }

  void digitRunFont_data() {
    QTest::addColumn<std::optional<int>>("labelWeight");
    QTest::addColumn<std::optional<int>>("defaultWeight");
    QTest::addColumn<int>("weight");
    QTest::newRow("bold label") << std::optional<int>(700) << std::optional<int>(400) << 700;
    QTest::newRow("weight of the surrounding style") << std::optional<int>() << std::optional<int>(600) << 600;
    QTest::newRow("no weight anywhere") << std::optional<int>() << std::optional<int>() << 400;
  }
  void digitRunFont() {
    QFETCH(std::optional<int>, labelWeight);
    QFETCH(std::optional<int>, defaultWeight);
    QFETCH(int, weight);
    // Family and width are fixed; only the weight follows the fallback chain. For example, no
    // label weight with a default of 600 gives 600.
    QCOMPARE(tavu::digitRunFont(labelWeight, defaultWeight), (tavu::DigitRunFont{u"YekanBakh"_qs, weight, 100}));
  }

  // In the last row, "a  b" keeps its first blank plain and turns the second into &nbsp;, and the
  // line feed becomes <br> before the digit span.
  void markupEscapesEverythingButItsOwnSpans_data() {
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("markup");
    QTest::newRow("digits") << u"۳ تماس"_qs << u"<font face=\"YekanBakh\">۳</font> تماس"_qs;
    QTest::newRow("user markup stays text") << u"<b>Ali</b> & <img src=x> ۲"_qs
        << u"&lt;b&gt;Ali&lt;/b&gt; &amp; &lt;img src=x&gt; <font face=\"YekanBakh\">۲</font>"_qs;
    QTest::newRow("line break and blanks kept") << u"a  b\n۱"_qs
                                                << u"a &nbsp;b<br><font face=\"YekanBakh\">۱</font>"_qs;
  }
  void markupEscapesEverythingButItsOwnSpans() {
    QFETCH(QString, shown);
    QFETCH(QString, markup);
    QCOMPARE(tavu::digitRunMarkup(shown), markup);
  }

  // In English the label neither translates nor marks up, so the text comes back as given, in
  // PlainText (0).
  void englishLabelIsPlainText() {
    const Label label = build(QStringLiteral("Call 1234"));
    QCOMPARE(label.text, u"Call 1234"_qs);
    QCOMPARE(label.textFormat, 0);  // Text.PlainText
  }

  // Translation and digit conversion produce the shown text. Because that text now holds Persian
  // digits, the label switches to StyledText and its text becomes the markup with a font span.
  void persianLabelSetsDigitRuns() {
    tavu::setCurrentLanguage(tavu::AppLanguage::fa);
    const Label label = build(QStringLiteral("3 calls"));
    QCOMPARE(label.shown, u"۳ تماس"_qs);
    QCOMPARE(label.textFormat, 4);  // Text.StyledText
    QCOMPARE(label.text, u"<font face=\"YekanBakh\">۳</font> تماس"_qs);
  }

  // With no digit to mark, the label stays PlainText, so the literal tags are displayed as
  // characters.
  void persianLabelWithoutDigitsStaysPlain() {
    tavu::setCurrentLanguage(tavu::AppLanguage::fa);
    const Label label = build(QStringLiteral("<b>Reception</b>"));
    QCOMPARE(label.text, u"<b>Reception</b>"_qs);
    QCOMPARE(label.textFormat, 0);
  }

  void userMarkupNeverRenders() {
    tavu::setCurrentLanguage(tavu::AppLanguage::fa);
    const Label label = build(QStringLiteral("<i>Ali</i> 12"));
    QCOMPARE(label.textFormat, 4);  // Text.StyledText
    QVERIFY(!label.text.contains(u"<i>"_qs));
    QVERIFY(label.text.contains(u"&lt;i&gt;"_qs));
  }

  // The accessible name carries the shown text, not the markup with its spans.
  void accessibleNameIsTheShownText() {
    tavu::setCurrentLanguage(tavu::AppLanguage::fa);
    QCOMPARE(build(QStringLiteral("3 calls")).accessibleName, u"۳ تماس"_qs);
  }

  // The change signal is emitted by hand after the language is set. L10n turns it into a revision
  // change, and that change is what makes the label's text follow the new language.
  void rebuildsWhenTheLanguageChanges() {
    QQmlComponent component(&engine_);
    component.setData("import Tavu.L10n as L\nL.Text { label: \"Voicemail\" }", QUrl());
    std::unique_ptr<QObject> object(component.create());
    QVERIFY(object);
    QCOMPARE(object->property("text").toString(), u"Voicemail"_qs);
    tavu::setCurrentLanguage(tavu::AppLanguage::fa);
    emit tavu::displayLanguageSignals().changed();
    QCOMPARE(object->property("text").toString(), u"پیام صوتی"_qs);
  }
};

TAVU_TEST_MAIN(TextLabelTest)
#include "text_label_test.moc"
