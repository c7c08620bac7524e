// The QML bridge: a view-model made by a screen finds the run's container through its engine and
// its subscriptions end with it.

#include "platform/state/state.h"
#include "tests/suites/test_suite.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

#include <memory>

using namespace tavu::state;

namespace {

// Level starts at 3 and set() replaces its state; levelProvider is auto-dispose, and the first
// test expects it gone once no view-model listens to it.
class Level : public Notifier<int> {
 public:
  int build(Ref &) override { return 3; }
  void set(int value) { setState(value); }
};
const auto levelProvider = NotifierProvider<Level>("levelProvider", kAutoDispose);

// A view-model as a screen would have one: it shows the level as text.
class LevelViewModel : public ViewModel {
  Q_OBJECT
  Q_PROPERTY(QString text READ text NOTIFY textChanged)
 public:
  using ViewModel::ViewModel;
  QString text() const { return text_; }
  // Counts callbacks across all instances; init() resets it before each test so the first test can
  // expect exactly two.
  static inline int updates = 0;

 signals:
  void textChanged();

 protected:
  void attached(Container &) override {
    // watch runs the callback at once with the current value, so text is already "level 3" when
    // the object is created.
    watch(levelProvider, [this](int level) {
      ++updates;
      text_ = QStringLiteral("level %1").arg(level);
      emit textChanged();
    });
  }

 private:
  QString text_;
};

}  // namespace

class ViewModelTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qmlRegisterType<LevelViewModel>("Tavu.StateTest", 1, 0, "LevelViewModel"); }
  void init() { LevelViewModel::updates = 0; }

  void findsTheContainerOfItsEngine() {
    Container container;
    QQmlEngine engine;
    // Binding the container to the engine is what lets the view-model find it from
    // componentComplete() once the component creates it.
    container.attachTo(engine);
    QCOMPARE(Container::of(&engine), &container);

    QQmlComponent component(&engine);
    component.setData("import Tavu.StateTest 1.0\nLevelViewModel {}", QUrl());
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    QCOMPARE(object->property("text").toString(), QStringLiteral("level 3"));

    container.notifier(levelProvider).set(4);
    QCOMPARE(object->property("text").toString(), QStringLiteral("level 4"));

    // Destroying the view-model ends its subscription: the auto-dispose provider goes.
    object.reset();
    container.flush();
    QVERIFY(!container.exists(levelProvider));
    // Two updates: one for the initial 3 from watch, one for set(4); none come after the
    // view-model is destroyed.
    QCOMPARE(LevelViewModel::updates, 2);
  }

  void withoutAContainerStaysIdle() {
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import Tavu.StateTest 1.0\nLevelViewModel {}", QUrl());
    // With no container bound to the engine, componentComplete() logs this warning; declaring it
    // expected keeps the test from failing on it.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("found no provider container"));
    std::unique_ptr<QObject> object(component.create());
    QVERIFY(object);
    // attached() never runs without a container, so nothing is watched and text keeps its empty
    // default.
    QCOMPARE(object->property("text").toString(), QString());
  }

  void outlivingItsContainerIsHarmless() {
    auto container = std::make_unique<Container>();
    LevelViewModel model;
    model.attach(*container);
    QCOMPARE(model.text(), QStringLiteral("level 3"));
    container.reset();
    // container_ is a QPointer, so destroying the container nulls it instead of leaving the model
    // pointing at freed memory.
    QCOMPARE(model.container(), nullptr);
  }
};

TAVU_TEST_GUILESS_MAIN(ViewModelTest)
#include "view_model_test.moc"
