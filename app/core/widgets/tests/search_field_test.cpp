// The search box: its clear button, what it reports, whose text it edits, and its translated texts.
#include "core/l10n/language.h"
#include "core/widgets/tests/quick_scene.h"
#include "core/widgets/text_controller.h"
#include "tests/suites/test_suite.h"

#include <QPointer>
#include <QSignalSpy>

using tavu::TextController;
using tavu::testing::QuickScene;

namespace {

// The field reports each user edit through changed; pushing into a var array emits no change of
// its own, so reportedChanged is called by hand.
const QByteArray kField = R"(
import QtQuick
import Tavu.Widgets
SearchField {
    objectName: "field"
    hint: "Search by name or number"
    property var reported: []
    onChanged: (text) => { reported.push(text); reportedChanged(); }
}
)";

// Returns the reported texts in the order the field sent them.
QStringList reported(QQuickItem *field) { return field->property("reported").toStringList(); }

}  // namespace

class SearchFieldTest : public QObject {
  Q_OBJECT

 private slots:
  // Every test begins and ends in English, so the Persian row cannot carry its language into the
  // next test.
  void init() { tavu::setCurrentLanguage(tavu::AppLanguage::en); }
  void cleanup() { tavu::setCurrentLanguage(tavu::AppLanguage::en); }

  // Steps: "type:<text>", "back" (one backspace), "clear" (click the clear button).
  void clearButtonFollowsTheText_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("clearShown");
    QTest::addColumn<QStringList>("reports");
    // Each reports list holds one text per keystroke or clear, the empty text included.
    QTest::newRow("empty field has none") << QStringList{} << "" << false << QStringList{};
    QTest::newRow("shown from the first character")
        << QStringList{"type:a"} << "a" << true << QStringList{"a"};
    QTest::newRow("hidden again when emptied by hand")
        << QStringList{"type:a", "back"} << "" << false << QStringList{"a", ""};
    // Typing ab reports a and then ab, and the clear reports the empty text once more.
    QTest::newRow("clear empties and reports the empty text")
        << QStringList{"type:ab", "clear"} << "" << false << QStringList{"a", "ab", ""};
    QTest::newRow("typing again after a clear")
        << QStringList{"type:ab", "clear", "type:c"} << "c" << true << QStringList{"a", "ab", "", "c"};
  }
  void clearButtonFollowsTheText() {
    QFETCH(QStringList, steps);
    QFETCH(QString, text);
    QFETCH(bool, clearShown);
    QFETCH(QStringList, reports);
    QuickScene scene;
    QQuickItem *field = scene.load(kField);
    QVERIFY(field);
    auto *clear = scene.find("clearButton");
    auto *input = scene.find("searchInput");
    QVERIFY(clear && input);
    // Focus given to the field must reach its inner input for the typed keys to edit it.
    field->forceActiveFocus();
    QVERIFY(input->hasActiveFocus());
    for (const QString &step : steps) {
      // mid(5) drops the type: prefix.
      if (step.startsWith(u"type:")) scene.type(step.mid(5));
      if (step == u"back") scene.key(Qt::Key_Backspace);
      if (step == u"clear") {
        // The clear button is hidden while the field is empty, so a clear step must follow some
        // typing.
        QVERIFY(clear->isVisible());
        scene.click(clear);
      }
    }
    QCOMPARE(input->property("text").toString(), text);
    // The field's own text property must follow the input's.
    QCOMPARE(field->property("text").toString(), text);
    QCOMPARE(clear->isVisible(), clearShown);
    QCOMPARE(reported(field), reports);
  }

  void givenControllerStaysWithItsOwner() {
    TextController controller;
    controller.setText(QStringLiteral("Sara"));
    QuickScene scene;
    QQuickItem *field = scene.load(kField, {{QStringLiteral("controller"), QVariant::fromValue(&controller)}});
    QVERIFY(field);
    // A controller passed in leaves ownController null, so the field makes none of its own.
    QVERIFY(!field->property("ownController").value<QObject *>());
    auto *input = scene.find("searchInput");
    QCOMPARE(input->property("text").toString(), u"Sara"_qs);
    QVERIFY(scene.find("clearButton")->isVisible());

    field->forceActiveFocus();
    // End puts the cursor after Sara, so typing h gives Sarah in the controller.
    scene.key(Qt::Key_End);
    scene.type(QStringLiteral("h"));
    QCOMPARE(controller.text(), u"Sarah"_qs);
    // The owner's own changes show, but are no edits of the user.
    controller.setText(QStringLiteral("Omid"));
    QCOMPARE(input->property("text").toString(), u"Omid"_qs);
    // Omid came from the owner, not from a keystroke, so only Sarah was reported.
    QCOMPARE(reported(field), QStringList{u"Sarah"_qs});

    scene.click(scene.find("clearButton"));
    QCOMPARE(controller.text(), QString());
    QPointer<TextController> alive(&controller);
    // drop destroys the field, and the controller, owned by the test, must outlive it.
    scene.drop();
    QVERIFY(alive);
  }

  void ownControllerGoesWithTheField() {
    QuickScene scene;
    QQuickItem *field = scene.load(kField);
    QVERIFY(field);
    // Without a given controller the field creates one and exposes it as ownController.
    QPointer<QObject> own = field->property("ownController").value<QObject *>();
    QVERIFY(own);
    field->forceActiveFocus();
    scene.type(QStringLiteral("42"));
    QCOMPARE(own->property("text").toString(), u"42"_qs);
    scene.drop();
    // The QPointer turns null, so the field's own controller was destroyed along with it.
    QVERIFY(own.isNull());
  }

  void hintAndTooltipAreTranslated_data() {
    QTest::addColumn<tavu::AppLanguage>("language");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<bool>("iconOnTheLeft");
    QTest::newRow("English") << tavu::AppLanguage::en << u"Search by name or number"_qs << u"Clear search"_qs << true;
    // Persian reads right to left, so this row expects the icon on the right and the clear button
    // on the left.
    QTest::newRow("Persian") << tavu::AppLanguage::fa << u"جستجو با نام یا شماره"_qs << u"پاک کردن جستجو"_qs << false;
  }
  // Also: the icon stands at the start of the line and the clear button at its end.
  void hintAndTooltipAreTranslated() {
    QFETCH(tavu::AppLanguage, language);
    QFETCH(QString, hint);
    QFETCH(QString, tip);
    QFETCH(bool, iconOnTheLeft);
    tavu::setCurrentLanguage(language);
    QuickScene scene;
    QVERIFY(scene.load(kField));
    QCOMPARE(scene.find("searchInput")->property("placeholderText").toString(), hint);
    QObject *tooltip = scene.find<QObject>("clearTip");
    QVERIFY(tooltip);
    QCOMPARE(tooltip->property("text").toString(), tip);

    scene.root()->forceActiveFocus();
    // Typing one letter shows the clear button, so its position can be measured.
    scene.type(QStringLiteral("a"));
    const qreal middle = scene.root()->width() / 2;
    const qreal icon = scene.find("searchIcon")->mapToScene({0, 0}).x();
    const qreal clear = scene.find("clearButton")->mapToScene({0, 0}).x();
    QCOMPARE(icon < middle, iconOnTheLeft);
    QCOMPARE(clear > middle, iconOnTheLeft);
    auto *input = scene.find("searchInput");
    // The text starts 44 px in from the icon's side: the left padding for left-to-right text, the
    // right padding in Persian.
    const qreal textStart = iconOnTheLeft ? input->property("leftPadding").toReal() : input->property("rightPadding").toReal();
    QCOMPARE(textStart, qreal(44));
  }
};

TAVU_TEST_MAIN(SearchFieldTest)
#include "search_field_test.moc"
