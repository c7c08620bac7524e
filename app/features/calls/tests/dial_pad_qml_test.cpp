// The dial pad as QML, offscreen: a long press on "0" appends "+" without a sound while a tap
// appends "0" with one; a screen reader's press on a key types it and on Call calls; the delete key is absent on an
// empty field and a long press on it clears the field; in Persian the field and keys show Persian
// digits while the text and the number called keep ASCII digits. Screenshots: test-artifacts/dial_pad_en.png and dial_pad_fa.png.
#include "core/audio/sound_providers.h"
#include "core/call_ui/dial_controller.h"
#include "core/l10n/language.h"
#include "core/theme/app_fonts.h"
#include "features/calls/dial_pad_model.h"
#include "platform/assets/asset_paths.h"
#include "platform/audio/testing/fake_audio_player.h"
#include "quick_scene.h"
#include "tests/suites/test_suite.h"

#include <QAccessible>
#include <QDir>
#include <QQmlEngine>
#include <QTest>

namespace tavu {
namespace {

const QByteArray kScene = R"(
import QtQuick
import Tavu.Calls
Rectangle {
    property string called
    color: "white"
    DialPad {
        objectName: "pad"
        x: 30; y: 30; width: 300
        canCall: true
        callAction: number => { parent.called = number; return true }
    }
}
)";

}  // namespace

class DialPadQmlTest : public QObject {
  Q_OBJECT

  platform::testing::FakeAudioPlayerFactory players;
  std::unique_ptr<TavuSounds> sounds;
  std::unique_ptr<state::Container> c;
  std::unique_ptr<testing::QuickScene> scene;

  int plays() const {
    return int(std::count_if(players.journal.begin(), players.journal.end(),
                             [](const QString &line) { return line.endsWith(QLatin1String(" play")); }));
  }
  QString text() const { return scene->root()->findChild<DialPadModel *>()->controller()->text(); }
  QString shown() const { return scene->find("dialField")->property("text").toString(); }
  QPoint at(const QString &name) const { return testing::QuickScene::centreOf(scene->find(name)); }
  void press(const QString &name) { QTest::mousePress(&scene->view(), Qt::LeftButton, {}, at(name)); }
  void release(const QPoint &point) { QTest::mouseRelease(&scene->view(), Qt::LeftButton, {}, point); }
  // Each character as a key event carrying that text, as a keyboard of another layout sends it.
  void typeText(const QString &text) {
    for (QChar ch : text) QTest::sendKeyEvent(QTest::Click, &scene->view(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
  }
  void screenshot(const QString &name) {
    const QString artefacts = qEnvironmentVariable("TAVU_BINARY_DIR") + QStringLiteral("/test-artifacts");
    QDir().mkpath(artefacts);
    QVERIFY(scene->view().grabWindow().save(artefacts + QStringLiteral("/") + name));
  }

 private slots:
  void initTestCase() {
    const QString source = qEnvironmentVariable("TAVU_SOURCE_DIR");
    if (source.isEmpty()) return;
    platform::setAssetsRoot(source + QStringLiteral("/assets"));
    loadAppFonts(source + QStringLiteral("/assets/fonts"));
  }
  void init() {
    players.journal.clear();
    sounds = std::make_unique<TavuSounds>(players);
    c = std::make_unique<state::Container>(QList<state::Override>{tavuSoundsProvider.overrideWithValue(sounds.get())});
    scene = std::make_unique<testing::QuickScene>(QSize{360, 640});
    c->attachTo(*scene->view().engine());
    QVERIFY(scene->load(kScene));
  }
  void cleanup() {
    scene.reset();
    c.reset();
    sounds.reset();
    setCurrentLanguage(AppLanguage::en);
    setCurrentDigits(DigitsMode::all);
    setCurrentKeypadLatin(false);
    emit displayLanguageSignals().changed();
  }

  void longPressOnZeroAppendsPlusWithoutSound() {
    const QPoint zero = at(QStringLiteral("key_0"));
    press(QStringLiteral("key_0"));
    QTRY_COMPARE(text(), QStringLiteral("+"));  // while still held
    release(zero);                              // the release after a hold is no tap
    QCOMPARE(text(), QStringLiteral("+"));
    QCOMPARE(plays(), 0);
    scene->click(scene->find(QStringLiteral("key_0")));
    QCOMPARE(text(), QStringLiteral("+0"));
    QCOMPARE(plays(), 1);
  }

  void deleteKeyShowsOnlyWithTextAndALongPressClears() {
    QQuickItem *deleteKey = scene->find(QStringLiteral("deleteKey"));
    QVERIFY(deleteKey);
    QVERIFY(!deleteKey->isVisible());
    scene->click(scene->find(QStringLiteral("key_1")));
    scene->click(scene->find(QStringLiteral("key_2")));
    QVERIFY(deleteKey->isVisible());
    scene->click(deleteKey);
    QCOMPARE(text(), QStringLiteral("1"));
    scene->click(scene->find(QStringLiteral("key_3")));
    const QPoint key = at(QStringLiteral("deleteKey"));
    press(QStringLiteral("deleteKey"));
    QTRY_COMPARE(text(), QString());
    release(key);
    QVERIFY(!deleteKey->isVisible());
  }

  // The delete key's tooltip never pops up on its own: resting on the key shows none, however
  // long (the shared tooltip of the scene stays unmade or hidden).
  void deleteKeyShowsNoTooltipOnItsOwn() {
    scene->click(scene->find(QStringLiteral("key_1")));
    // Hover as on a desktop with a mouse (the offscreen platform reports no hover effects).
    QQuickItem *deleteKey = scene->find(QStringLiteral("deleteKey"));
    deleteKey->setProperty("hoverEnabled", true);
    QTest::mouseMove(&scene->view(), QPoint(1, 1));
    QTest::mouseMove(&scene->view(), at(QStringLiteral("deleteKey")));
    QTRY_VERIFY(deleteKey->property("hovered").toBool());
    const auto tooltipShown = [&] {
      auto *tip = qvariant_cast<QObject *>(scene->view().engine()->property("_q_QQuickToolTip"));
      return tip && tip->property("visible").toBool();
    };
    QVERIFY(!QTest::qWaitFor(tooltipShown, 2500));
  }

  // A screen reader's press types a key, as a tap does, and presses Call.
  void accessiblePressTypesAndCalls() {
    QAccessibleInterface *key = QAccessible::queryAccessibleInterface(scene->find(QStringLiteral("key_7")));
    QVERIFY(key && key->actionInterface());
    QCOMPARE(key->text(QAccessible::Name), QStringLiteral("7"));
    key->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(text(), QStringLiteral("7"));
    QCOMPARE(plays(), 1);
    QAccessibleInterface *call = QAccessible::queryAccessibleInterface(scene->find(QStringLiteral("callButton")));
    QCOMPARE(call->text(QAccessible::Name), QStringLiteral("Call"));
    call->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(scene->root()->property("called").toString(), QStringLiteral("7"));
  }

  void typedTextIsFilteredAndEnterCalls() {
    QTRY_VERIFY(scene->find(QStringLiteral("dialField"))->hasActiveFocus());
    typeText(QString::fromUtf16(u" ۹(1) 2"));
    QCOMPARE(text(), QStringLiteral("912"));
    QTest::keyClick(&scene->view(), Qt::Key_Return);
    QCOMPARE(scene->root()->property("called").toString(), QStringLiteral("912"));
    QCOMPARE(text(), QString());
  }

  void persianShowsPersianDigitsOverAscii() {
    screenshot(QStringLiteral("dial_pad_en.png"));
    setCurrentLanguage(AppLanguage::fa);
    setCurrentDigits(DigitsMode::all);
    setCurrentKeypadLatin(false);
    emit displayLanguageSignals().changed();
    scene->click(scene->find(QStringLiteral("key_0")));
    scene->click(scene->find(QStringLiteral("key_2")));
    scene->click(scene->find(QStringLiteral("key_1")));
    QCOMPARE(text(), QStringLiteral("021"));
    QCOMPARE(shown(), QString::fromUtf16(u"۰۲۱"));
    QCOMPARE(scene->find(QStringLiteral("key_7"))->findChild<QQuickItem *>(QStringLiteral("keyLabel"))->property("text").toString(),
             QString::fromUtf16(u"۷"));
    // Typing in the middle keeps the caret where it was.
    auto *input = scene->find(QStringLiteral("dialField"));
    input->setProperty("cursorPosition", 1);
    typeText(QString::fromUtf16(u"۹"));
    QCOMPARE(text(), QStringLiteral("0921"));
    QCOMPARE(input->property("cursorPosition").toInt(), 2);
    screenshot(QStringLiteral("dial_pad_fa.png"));
    QTest::keyClick(&scene->view(), Qt::Key_Return);
    QCOMPARE(scene->root()->property("called").toString(), QStringLiteral("0921"));
  }
};

}  // namespace tavu

TAVU_TEST_MAIN(tavu::DialPadQmlTest)
#include "dial_pad_qml_test.moc"
