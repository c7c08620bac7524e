// The device-setup prompt and its sheet in the handheld flavour, against a fake platform side:
// a sheet over one item shows no step line; "Not now" on every step closes the sheet after the
// last item with every item asked about, so the prompt does not open again, and the toast says
// some remain; an item done while an earlier step was open is skipped; the prompt never opens
// twice at once; in the desktop program it never opens.

#include "core/device_setup/device_setup_controller.h"
#include "core/device_setup/setup_item.h"
#include "core/lifecycle/lifecycle_providers.h"
#include "core/sip/sip_providers.h"
#include "core/widgets/toasts.h"
#include "core/widgets/window_chrome.h"
#include "fake_setup_side.h"
#include "features/settings/device_setup_prompt.h"
#include "tests/suites/test_suite.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tavu;
using tavu::testing::FakeSetupSide;

namespace {

using SetupItems = QList<SetupItem>;

// The platform answers every item as available and not granted, except those in `granted`.
channel::EncodableMap setupStatus(const SetupItems &available, const SetupItems &granted = {}) {
  channel::EncodableMap map;
  for (SetupItem item : available)
    map.emplace_back(channel::EncodableValue(name(item).toStdString()), channel::EncodableValue(granted.contains(item)));
  return map;
}

QList<int> itemInts(const SetupItems &items) {
  QList<int> out;
  for (SetupItem item : items) out << int(item);
  return out;
}

struct SetupFixture {
  QTemporaryDir dir;
  AppLifecycle lifecycle;
  FakeSetupSide side;
  std::unique_ptr<state::Container> c;

  explicit SetupFixture(const SetupItems &items, bool desktop = false) {
    setDesktopFlavour(desktop);
    side.status = setupStatus(items);
    const QString folder = dir.path();
    auto file = std::make_shared<const PreferenceFile>(QStringLiteral("setup.json"),
                                                       [folder]() -> std::optional<QString> { return folder; });
    auto env = std::make_shared<const DeviceSetupEnv>(
        DeviceSetupEnv{desktop ? std::nullopt : std::optional<SetupItems>(items), &side.appEnd, file});
    c = std::make_unique<state::Container>(QList<state::Override>{
        deviceSetupEnvProvider.overrideWithValue(env),
        appLifecycleProvider.overrideWithValue(&lifecycle),
        callsProvider.overrideWith([](state::Ref &, state::Sink<QList<CallInfo>> sink) { sink.add({}); }),
    });
  }
  ~SetupFixture() {
    c.reset();
    setDesktopFlavour(true);
  }
  DeviceSetupState state() const { return c->read(deviceSetupProvider); }
  bool loaded() {
    return QTest::qWaitFor([&] { return state().loaded; }, 5000);
  }
};

int toastsSaying(const QString &text, int from) {
  int n = 0;
  for (int i = from; i < Toasts::instance().rowCount(); ++i)
    if (Toasts::instance().index(i).data(Toasts::MessageRole).toString() == text) ++n;
  return n;
}

const QString kFinishLater = QStringLiteral("You can finish this later in Settings.");

}  // namespace

class DeviceSetupPromptTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { Toasts::instance().attachHost(); }

  void aSingleItemShowsNoStepLine() {
    SetupFixture f({SetupItem::microphone, SetupItem::autostart});
    QVERIFY(f.loaded());
    SetupSheetModel sheet;
    sheet.attach(*f.c);
    sheet.start(itemInts({SetupItem::microphone}));
    QCOMPARE(sheet.step(), QString());
    QCOMPARE(sheet.allowLabel(), QStringLiteral("Allow"));
    sheet.start(itemInts({SetupItem::microphone, SetupItem::autostart}));
    QCOMPARE(sheet.step(), QStringLiteral("Step 1 of 2"));
  }

  void notNowOnEveryStepAsksAboutEachOnce() {
    const SetupItems items{SetupItem::background, SetupItem::microphone, SetupItem::contacts};
    SetupFixture f(items);
    QVERIFY(f.loaded());
    const int toasts = Toasts::instance().rowCount();
    DeviceSetupPromptModel prompt;
    QSignalSpy requested(&prompt, &DeviceSetupPromptModel::sheetRequested);
    prompt.attach(*f.c);
    QTRY_COMPARE(requested.size(), 1);
    QCOMPARE(requested.first().first().value<QList<int>>(), itemInts(items));
    QVERIFY(DeviceSetupPromptModel::sheetOpen());

    SetupSheetModel sheet;
    sheet.attach(*f.c);
    QSignalSpy finished(&sheet, &SetupSheetModel::finished);
    sheet.start(itemInts(items));
    for (int step = 0; step < items.size(); ++step) {
      QTRY_COMPARE(sheet.index() + finished.size(), step);
      sheet.next(false);
    }
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(sheet.index(), 2);
    QCOMPARE(f.side.calls.count(QStringLiteral("request background")), 0);  // "Not now" requests nothing
    prompt.sheetClosed();
    QTRY_VERIFY(!DeviceSetupPromptModel::sheetOpen());
    QCOMPARE(toastsSaying(kFinishLater, toasts), 1);
    QCOMPARE(f.state().prompted, items);
    QVERIFY(f.state().toPrompt().isEmpty());

    prompt.offer();
    QTest::qWait(50);
    QCOMPARE(requested.size(), 1);
  }

  void anItemDoneMeanwhileIsSkipped() {
    const SetupItems items{SetupItem::background, SetupItem::microphone, SetupItem::contacts};
    SetupFixture f(items);
    QVERIFY(f.loaded());
    SetupSheetModel sheet;
    sheet.attach(*f.c);
    sheet.start(itemInts(items));
    // While the first step is open, the user grants the microphone elsewhere.
    f.side.status = setupStatus(items, {SetupItem::background, SetupItem::microphone});
    sheet.next(true);
    QTRY_COMPARE(sheet.index(), 2);
    QVERIFY(!sheet.busy());
    QCOMPARE(f.side.calls.count(QStringLiteral("request background")), 1);
  }

  void thePromptNeverOpensTwiceAtOnce() {
    const SetupItems items{SetupItem::background, SetupItem::microphone};
    SetupFixture f(items);
    QVERIFY(f.loaded());
    DeviceSetupPromptModel prompt, other;
    QSignalSpy requested(&prompt, &DeviceSetupPromptModel::sheetRequested);
    QSignalSpy requestedOther(&other, &DeviceSetupPromptModel::sheetRequested);
    prompt.attach(*f.c);
    QTRY_COMPARE(requested.size(), 1);
    // The checklist changes while the sheet is open, and another screen offers too.
    f.c->notifier(deviceSetupProvider).markPrompted(SetupItem::background);
    other.attach(*f.c);
    prompt.offer();
    QTest::qWait(50);
    QCOMPARE(requested.size(), 1);
    QCOMPARE(requestedOther.size(), 0);
    prompt.sheetClosed();
    QTRY_VERIFY(!DeviceSetupPromptModel::sheetOpen());
  }

  void theDesktopProgramNeverOpensIt() {
    SetupFixture f({SetupItem::background}, true);
    QVERIFY(f.state().loaded);
    DeviceSetupPromptModel prompt;
    QSignalSpy requested(&prompt, &DeviceSetupPromptModel::sheetRequested);
    prompt.attach(*f.c);
    prompt.offer();
    QTest::qWait(50);
    QCOMPARE(requested.size(), 0);
    QVERIFY(f.side.calls.isEmpty());
  }
};

TAVU_TEST_MAIN(DeviceSetupPromptTest)
#include "device_setup_prompt_test.moc"
