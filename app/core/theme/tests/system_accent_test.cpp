// Following the system accent: reading the registry tool's output, the switch in
// appearance.json, refresh on resume, and that a late read never overrides a newer choice.
#include "core/theme/accent.h"
#include "core/theme/system_accent.h"
#include "tests/suites/test_metatypes.h"
#include "tests/suites/test_suite.h"

#include <QFile>
#include <QTemporaryDir>
#include <QFloat16>  // QCOMPARE weighs a json value against every overload, qfloat16 too
#include <QTest>
#include <qcoro/qcorosignal.h>

using Json = nlohmann::ordered_json;

namespace {

// Keeps a fake read waiting until opened() is emitted, so a test can make a reply arrive after a
// newer choice.
class Gate : public QObject {
  Q_OBJECT
 signals:
  void opened();
};

}  // namespace

class SystemAccentTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  std::shared_ptr<const tavu::PreferenceFile> file_;
  std::optional<QColor> systemColor_;
  Gate *gate_ = nullptr;  // when set, reads wait for it
  int reads_ = 0;

  // Each container gets an environment with the test's file and a fake reader. The reader counts
  // its calls, waits on gate_ when it is set, and returns systemColor_ as it stands when the read
  // finishes.
  std::unique_ptr<tavu::state::Container> makeContainer() {
    auto env = std::make_shared<const tavu::SystemAccentEnv>(tavu::SystemAccentEnv{
        file_, [this]() -> QCoro::Task<std::optional<QColor>> {
          ++reads_;
          if (gate_) co_await qCoro(gate_, &Gate::opened);
          co_return systemColor_;
        }});
    return std::make_unique<tavu::state::Container>(
        QList<tavu::state::Override>{tavu::systemAccentEnvProvider.overrideWithValue(env)});
  }
  void writeFile(const QByteArray &content) {
    QFile file(dir_.filePath(QStringLiteral("appearance.json")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  // Several rounds of event processing let the queued load and the coroutine steps it resumes run
  // to the end.
  static void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }

 private slots:
  // systemAccentColor() is shared across containers, so it is cleared before each test along with
  // the stored file.
  void init() {
    tavu::setSystemAccentColor(std::nullopt);
    QFile::remove(dir_.filePath(QStringLiteral("appearance.json")));
    const QString folder = dir_.path();
    file_ = std::make_shared<const tavu::PreferenceFile>(QStringLiteral("appearance.json"),
                                                         [folder]() -> std::optional<QString> { return folder; });
    // This is the colour the fake reader returns unless a test changes it.
    systemColor_ = QColor(0x00, 0x5A, 0x9D);
    gate_ = nullptr;
    reads_ = 0;
  }

  void accentFromRegistry_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<std::optional<QColor>>("expected");
    // The toolkit reads a DWORD as a signed 32-bit number: 0xff9d5a00 arrives negative.
    QTest::newRow("AABBGGRR, read signed") << QVariant(qint32(0xff9d5a00u)) << std::optional<QColor>(QColor(0x00, 0x5A, 0x9D));
    QTest::newRow("AABBGGRR, unsigned") << QVariant(quint32(0xff9d5a00u)) << std::optional<QColor>(QColor(0x00, 0x5A, 0x9D));
    // A zero top byte gives the same colour, because only the low three bytes are used.
    QTest::newRow("alpha ignored") << QVariant(qint32(0x009D5A00)) << std::optional<QColor>(QColor(0x00, 0x5A, 0x9D));
    // The value 255 fills only the lowest byte, which is red.
    QTest::newRow("small number") << QVariant(0xff) << std::optional<QColor>(QColor(0xFF, 0, 0));
    QTest::newRow("missing value") << QVariant() << std::optional<QColor>();
    QTest::newRow("not a number") << QVariant(u"blue"_qs) << std::optional<QColor>();
    // 0x1FF9D5A00 needs more than 32 bits, so it is rejected.
    QTest::newRow("does not fit") << QVariant(qlonglong(0x1ff9d5a00ll)) << std::optional<QColor>();
  }
  void accentFromRegistry() {
    QFETCH(QVariant, value);
    QFETCH(std::optional<QColor>, expected);
    const auto color = tavu::accentFromDwmValue(value);
    QCOMPARE(color.has_value(), expected.has_value());
    if (expected) QCOMPARE(color->rgba(), expected->rgba());
  }

  void startsFromTheFile_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("on");
    QTest::newRow("true") << QByteArray(R"({"systemAccent":true})") << true;
    // A quoted "true" is text, not a boolean, so the switch stays off.
    QTest::newRow("text true") << QByteArray(R"({"systemAccent":"true"})") << false;
    QTest::newRow("false") << QByteArray(R"({"systemAccent":false})") << false;
    QTest::newRow("broken") << QByteArray("{systemAccent") << false;
  }
  void startsFromTheFile() {
    QFETCH(QByteArray, content);
    QFETCH(bool, on);
    writeFile(content);
    auto c = makeContainer();
    // Before the queued load runs, build() reports off; the stored switch takes effect only after
    // settle().
    QCOMPARE(c->read(tavu::systemAccentProvider).on, false);
    settle();
    QCOMPARE(c->read(tavu::systemAccentProvider).on, on);
    QCOMPARE(tavu::systemAccentColor().has_value(), on);
  }

  void turningOnWithoutAColourStoresOff() {
    systemColor_.reset();
    auto c = makeContainer();
    c->read(tavu::systemAccentProvider);
    // Asks for on while the system offers no colour.
    c->notifier(tavu::systemAccentProvider).set(true);
    settle();
    QCOMPARE(c->read(tavu::systemAccentProvider).on, false);
    // set() stores the effective state, which here is off.
    QCOMPARE(file_->read(), (Json{{"systemAccent", false}}));
  }

  void turningOnAndOff() {
    auto c = makeContainer();
    c->read(tavu::systemAccentProvider);
    c->notifier(tavu::systemAccentProvider).set(true);
    settle();
    // The state carries the colour too, so this comparison checks both the switch and the colour.
    QCOMPARE(c->read(tavu::systemAccentProvider), (tavu::SystemAccentState{true, QColor(0x00, 0x5A, 0x9D).rgba()}));
    QCOMPARE(file_->read(), (Json{{"systemAccent", true}}));
    c->notifier(tavu::systemAccentProvider).set(false);
    settle();
    QCOMPARE(c->read(tavu::systemAccentProvider).on, false);
    QVERIFY(!tavu::systemAccentColor());
    QCOMPARE(file_->read(), (Json{{"systemAccent", false}}));
  }

  void refreshNotifiesOnlyAChangedColour() {
    auto c = makeContainer();
    c->read(tavu::systemAccentProvider);
    c->notifier(tavu::systemAccentProvider).set(true);
    settle();
    int heard = 0;
    // The listener is added only after the switch is on, so the notification from turning on isn't
    // counted.
    auto subscription = c->listen(tavu::systemAccentProvider, [&heard](const tavu::SystemAccentState &) { ++heard; });
    c->notifier(tavu::systemAccentProvider).refresh();
    settle();
    // The same colour read again produces no notification.
    QCOMPARE(heard, 0);
    systemColor_ = QColor(0x11, 0x22, 0x33);
    c->notifier(tavu::systemAccentProvider).refresh();
    settle();
    QCOMPARE(heard, 1);
    QCOMPARE(tavu::systemAccentColor()->rgba(), QColor(0x11, 0x22, 0x33).rgba());
    systemColor_.reset();  // a failed read keeps the previous colour
    c->notifier(tavu::systemAccentProvider).refresh();
    settle();
    QCOMPARE(heard, 1);
    QCOMPARE(tavu::systemAccentColor()->rgba(), QColor(0x11, 0x22, 0x33).rgba());
  }

  void refreshDoesNothingWhileOff() {
    auto c = makeContainer();
    c->read(tavu::systemAccentProvider);
    settle();
    c->notifier(tavu::systemAccentProvider).refresh();
    settle();
    // While the switch is off, refresh never calls the reader.
    QCOMPARE(reads_, 0);
  }

  void aLateReadNeverOverridesANewerChoice() {
    writeFile(R"({"systemAccent":true})");
    Gate gate;
    gate_ = &gate;
    auto c = makeContainer();
    c->read(tavu::systemAccentProvider);
    settle();  // the start-up read is now waiting for the system
    QCOMPARE(reads_, 1);
    // Later reads no longer wait on the gate.
    gate_ = nullptr;
    // set(false) bumps the generation, which makes the start-up read stale.
    c->notifier(tavu::systemAccentProvider).set(false);
    settle();
    emit gate.opened();  // the start-up read comes back late
    settle();
    // The late colour was dropped: the switch is still off, no shared colour is set, and the file
    // keeps false.
    QCOMPARE(c->read(tavu::systemAccentProvider).on, false);
    QVERIFY(!tavu::systemAccentColor());
    QCOMPARE(file_->read(), (Json{{"systemAccent", false}}));
  }
};

TAVU_TEST_GUILESS_MAIN(SystemAccentTest)
#include "system_accent_test.moc"
