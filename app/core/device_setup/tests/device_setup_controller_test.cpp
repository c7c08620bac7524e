// The checklist controller against a fake platform side on a loopback messenger: the desktop's
// empty checklist, what the status answer makes of the items, failures that keep the checklist,
// the shared wait for the return to the foreground, and what setup.json records.
#include "core/device_setup/device_setup_controller.h"
#include "core/device_setup/prompted_items_file.h"
#include "core/lifecycle/lifecycle_providers.h"
#include "core/widgets/window_chrome.h"
#include "platform/channel/host_messenger.h"
#include "platform/channel/loopback_messenger.h"
#include "platform/channel/method_channel.h"
#include "fake_setup_side.h"
#include "short_items.h"
#include "tests/suites/test_suite.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tavu;
using namespace tavu::channel;
using tavu::testing::FakeSetupSide;

namespace {

// Runs `task` detached; the flag turns true when it ends (shared, so a task that outlives a failed
// test writes into no dead stack frame).
using Done = std::shared_ptr<bool>;
// The flag is set only once task has completed, so a test can poll it with QTRY_VERIFY.
QCoro::Task<> finish(QCoro::Task<> task, Done flag) {
  co_await std::move(task);
  *flag = true;
}
Done track(QCoro::Task<> task) {
  auto done = std::make_shared<bool>(false);
  finish(std::move(task), done);
  return done;
}

// Builds a channel map with text keys, in the order given, for the fake's status answer.
EncodableMap statusMap(std::initializer_list<std::pair<const char *, EncodableValue>> entries) {
  EncodableMap map;
  for (const auto &[key, value] : entries) map.emplace_back(EncodableValue(key), value);
  return map;
}

// A channel value written as JSON in a table: null, bool, integer, text or an object (a map).
EncodableValue fromJson(const QByteArray &text) {
  // Recursive through std::function so that objects can nest. Integers are read as int32; arrays,
  // floats and null all become an empty value.
  const std::function<EncodableValue(const nlohmann::json &)> convert = [&](const nlohmann::json &json) {
    if (json.is_boolean()) return EncodableValue(json.get<bool>());
    if (json.is_number_integer()) return EncodableValue(json.get<int32_t>());
    if (json.is_string()) return EncodableValue(json.get<std::string>());
    if (!json.is_object()) return EncodableValue();
    EncodableMap map;
    for (const auto &[key, value] : json.items()) map.emplace_back(EncodableValue(key), convert(value));
    return EncodableValue(map);
  };
  return convert(nlohmann::json::parse(text.toStdString()));
}

}  // namespace

class DeviceSetupControllerTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  // A real lifecycle object: the tests emit its resumed signal, and makeContainer overrides
  // appLifecycleProvider with it.
  AppLifecycle lifecycle_;
  std::shared_ptr<const PreferenceFile> file_;

  QString path() const { return dir_.filePath(QStringLiteral("setup.json")); }

  // Each container reads setup.json in the temporary folder through file_ and talks over the
  // fake's app end. The default items leave out autostart and notifications.
  std::unique_ptr<state::Container> makeContainer(FakeSetupSide &side, Items platformItems = {bg, battery, mic, contacts}) {
    auto env = std::make_shared<const DeviceSetupEnv>(DeviceSetupEnv{platformItems, &side.appEnd, file_});
    return std::make_unique<state::Container>(QList<state::Override>{
        deviceSetupEnvProvider.overrideWithValue(env),
        appLifecycleProvider.overrideWithValue(&lifecycle_),
    });
  }
  // The state once the saved items and the first status have been read.
  static DeviceSetupState loaded(state::Container &c) {
    // Pumps at most 20 event-loop turns, because load starts on a queued call and then awaits the
    // fake's reply. If the state never loads, it returns the last state anyway, for the caller's
    // checks to catch.
    for (int turn = 0; turn < 20 && !c.read(deviceSetupProvider).loaded; ++turn) QCoreApplication::processEvents();
    return c.read(deviceSetupProvider);
  }
  void writeFile(const QByteArray &content) {
    QFile out(path());
    // On failure QVERIFY records it and returns from this helper only.
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(content);
  }
  QByteArray fileContent() const {
    QFile in(path());
    // A missing file reads as empty bytes.
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
  }

 private slots:
  // Qt's test mode moves the standard paths away from the user's real ones.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void init() {
    // Each test starts as the handheld flavour with no setup.json; cleanup restores the desktop
    // flavour.
    setDesktopFlavour(false);
    QFile::remove(path());
    const QString folder = dir_.path();
    // The file resolves to the temporary folder, so these tests never touch the
    // application-support setup.json.
    file_ = std::make_shared<const PreferenceFile>(QStringLiteral("setup.json"),
                                                   [folder]() -> std::optional<QString> { return folder; });
  }
  void cleanup() { setDesktopFlavour(true); }

  // The desktop program has no platform side: loaded and empty at once, and nothing is asked.
  void desktopChecklistIsEmptyAtOnce() {
    setDesktopFlavour(true);
    FakeSetupSide side;
    // The default env takes the host messenger, so the fake's empty call list proves that nothing
    // was sent.
    setHostMessenger(&side.appEnd);
    const QString saved = QDir(*PreferenceFile::applicationSupportDirectory()).filePath(QStringLiteral("setup.json"));
    QFile::remove(saved);
    {
      state::Container c(QList<state::Override>{appLifecycleProvider.overrideWithValue(&lifecycle_)});
      const DeviceSetupState state = c.read(deviceSetupProvider);
      QVERIFY(state.loaded);
      QVERIFY(state.available.isEmpty());
      QVERIFY(state.toPrompt().isEmpty());
      auto &controller = c.notifier(deviceSetupProvider);
      controller.markPrompted(bg);
      // On the desktop, request returns before any await, so one turn is enough for the flag.
      const Done requested = track(controller.request(mic));
      emit lifecycle_.resumed();
      QCoreApplication::processEvents();
      QVERIFY(*requested);
      QCOMPARE(c.read(deviceSetupProvider), (DeviceSetupState{{}, {}, {}, true}));
    }
    setHostMessenger(nullptr);
    QCOMPARE(side.calls, QStringList());
    QVERIFY(!QFile::exists(saved));
  }

  void statusMakesTheChecklist_data() {
    QTest::addColumn<Items>("platformItems");
    // Stored as an int and cast back to FakeSetupSide::Answer in the test.
    QTest::addColumn<int>("answer");  // FakeSetupSide::Answer
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<Items>("available");
    QTest::addColumn<Items>("done");
    const auto value = int(FakeSetupSide::Answer::Value);
    const Items all{bg, battery, mic, contacts};
    // Of all four items, only background and microphone are keys, so they are available; only
    // background is true, so it alone is done.
    QTest::newRow("granted and open items")
        << all << value << QByteArray(R"({"background": true, "microphone": false})") << Items{bg, mic} << Items{bg};
    QTest::newRow("the platform's order, not the map's")
        << all << value << QByteArray(R"({"contacts": false, "battery": true})") << Items{battery, contacts}
        << Items{battery};
    QTest::newRow("a key the platform list lacks is ignored")
        << Items{bg, mic} << value << QByteArray(R"({"contacts": true, "background": false})") << Items{bg} << Items{};
    QTest::newRow("an unknown key is ignored")
        << all << value << QByteArray(R"({"teleport": true, "microphone": true})") << Items{mic} << Items{mic};
    // Both keys count as available, but neither value is a bool true.
    QTest::newRow("only true grants")
        << all << value << QByteArray(R"({"microphone": "yes", "battery": 1})") << Items{battery, mic} << Items{};
    QTest::newRow("no map is an empty map") << all << value << QByteArray("null") << Items{} << Items{};
    // A failed first status keeps the blank state's empty available and done lists.
    QTest::newRow("an error keeps the empty checklist")
        << all << int(FakeSetupSide::Answer::Error) << QByteArray("null") << Items{} << Items{};
    QTest::newRow("no handler keeps the empty checklist")
        << all << int(FakeSetupSide::Answer::Unhandled) << QByteArray("null") << Items{} << Items{};
  }
  void statusMakesTheChecklist() {
    QFETCH(Items, platformItems);
    QFETCH(int, answer);
    QFETCH(QByteArray, status);
    QFETCH(Items, available);
    QFETCH(Items, done);
    // The saved microphone is prompted in every row, even where it is not available or the status
    // fails.
    writeFile(R"({"prompted":["microphone"]})");
    FakeSetupSide side;
    side.statusAnswer = FakeSetupSide::Answer(answer);
    side.status = fromJson(status);
    auto c = makeContainer(side, platformItems);
    // build returns the blank state; load starts only on a later turn.
    QCOMPARE(c->read(deviceSetupProvider), DeviceSetupState{});  // nothing known before the first turn
    const DeviceSetupState state = loaded(*c);
    QVERIFY(state.loaded);
    QCOMPARE(state.available, available);
    QCOMPARE(state.done, done);
    QCOMPARE(state.prompted, Items{mic});
    QCOMPARE(side.calls, QStringList{"status"});
  }

  void failedRefreshKeepsTheChecklist() {
    FakeSetupSide side;
    // Both keys are in the default items, so available is {bg, battery}.
    side.status = statusMap({{"background", false}, {"battery", true}});
    auto c = makeContainer(side);
    const DeviceSetupState before = loaded(*c);
    QCOMPARE(before.available, (Items{bg, battery}));
    // refresh drops a failed status, so the state stays equal to the one before.
    for (auto failure : {FakeSetupSide::Answer::Error, FakeSetupSide::Answer::Unhandled}) {
      side.statusAnswer = failure;
      const Done done = track(c->notifier(deviceSetupProvider).refresh());
      QTRY_VERIFY(*done);
      QCOMPARE(c->read(deviceSetupProvider), before);
    }
    // Even with the handler removed, refresh must still finish and keep the state.
    side.channel.setMethodCallHandler({});  // no platform side listening at all
    const Done done = track(c->notifier(deviceSetupProvider).refresh());
    QTRY_VERIFY(*done);
    QCOMPARE(c->read(deviceSetupProvider), before);
  }

  // Any answer but "settings" (a failure counts as no answer) refreshes at once.
  void requestRefreshesAtOnce_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QByteArray>("result");
    QTest::newRow("granted") << int(FakeSetupSide::Answer::Value) << QByteArray(R"("granted")");
    // A bool is not text, so it counts as no answer and the refresh follows at once.
    QTest::newRow("no text") << int(FakeSetupSide::Answer::Value) << QByteArray("true");
    QTest::newRow("an error") << int(FakeSetupSide::Answer::Error) << QByteArray("null");
    QTest::newRow("no handler") << int(FakeSetupSide::Answer::Unhandled) << QByteArray("null");
  }
  void requestRefreshesAtOnce() {
    QFETCH(int, answer);
    QFETCH(QByteArray, result);
    FakeSetupSide side;
    side.status = statusMap({{"microphone", false}});
    auto c = makeContainer(side);
    loaded(*c);
    side.requestAnswer = FakeSetupSide::Answer(answer);
    side.requestResult = fromJson(result);
    // The status changes before the request, so microphone being done shows the second status was
    // read.
    side.status = statusMap({{"microphone", true}});
    const Done done = track(c->notifier(deviceSetupProvider).request(mic));
    QTRY_VERIFY(*done);
    // Load's status, then the request, then the refresh's status.
    QCOMPARE(side.calls, (QStringList{"status", "request microphone", "status"}));
    QCOMPARE(c->read(deviceSetupProvider).done, Items{mic});
  }

  void settingsRequestsShareTheNextResume() {
    FakeSetupSide side;
    side.status = statusMap({{"background", false}, {"battery", false}});
    auto c = makeContainer(side);
    loaded(*c);
    // A text answer of "settings" makes each request wait for the next resume.
    side.requestResult = "settings";
    auto &controller = c->notifier(deviceSetupProvider);
    const Done first = track(controller.request(bg));
    const Done second = track(controller.request(battery));
    for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
    QVERIFY(!*first && !*second);  // waiting for the user to come back from the settings
    // Only load's status has been read; neither request has refreshed yet.
    QCOMPARE(side.count("status"), 1);

    side.status = statusMap({{"background", true}, {"battery", true}});
    emit lifecycle_.resumed();
    QTRY_VERIFY(*first && *second);
    QCOMPARE(c->read(deviceSetupProvider).done, (Items{bg, battery}));
    // The resume refreshes once, and so does each request when its wait ends.
    QCOMPARE(side.count("status"), 4);

    // The next "settings" answer waits for the next resume, not the one already past.
    const Done third = track(controller.request(bg));
    // The last resume cleared the shared wait, so this request starts a new one.
    for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
    QVERIFY(!*third);
    emit lifecycle_.resumed();
    QTRY_VERIFY(*third);
  }

  void resumeRefreshes() {
    FakeSetupSide side;
    side.status = statusMap({{"contacts", false}});
    auto c = makeContainer(side);
    // Contacts is available, not granted and not prompted.
    QCOMPARE(loaded(*c).toPrompt(), Items{contacts});
    side.status = statusMap({{"contacts", true}});
    emit lifecycle_.resumed();
    // No request is involved; the resume alone refreshes.
    QTRY_COMPARE(c->read(deviceSetupProvider).done, Items{contacts});
    QVERIFY(c->read(deviceSetupProvider).toPrompt().isEmpty());
  }

  void markPromptedRecordsTheItem() {
    // The unknown "teleport" is dropped on reading, so the state's prompted list is {mic}.
    writeFile(R"({"prompted":["microphone","teleport"]})");
    FakeSetupSide side;
    side.status = statusMap({{"background", false}, {"microphone", false}, {"contacts", false}});
    auto c = makeContainer(side);
    // Microphone is already prompted, so only background and contacts remain.
    QCOMPARE(loaded(*c).toPrompt(), (Items{bg, contacts}));
    auto &controller = c->notifier(deviceSetupProvider);
    QList<Items> published;
    // Records the prompted list of each state the controller publishes.
    auto listening = c->listen(deviceSetupProvider, [&](const DeviceSetupState &next) { published.append(next.prompted); });
    controller.markPrompted(contacts);
    QCOMPARE(published, (QList<Items>{{mic, contacts}}));  // at once
    // The file is rewritten from the state, so "teleport" is gone after the first write.
    QCOMPARE(fileContent(), QByteArray(R"({"prompted":["microphone","contacts"]})"));
    // Marking the same item again adds no duplicate, and the file keeps its content.
    controller.markPrompted(contacts);
    QCOMPARE(fileContent(), QByteArray(R"({"prompted":["microphone","contacts"]})"));
    QCOMPARE(c->read(deviceSetupProvider).toPrompt(), Items{bg});

    // A fresh container reads the items back from the file.
    auto again = makeContainer(side);
    QCOMPARE(loaded(*again).prompted, (Items{mic, contacts}));
  }

  // An item recorded while the first status is on its way must not drop the saved items, on
  // disk or in the state that the status then lands.
  void markPromptedBeforeTheFirstStatusKeepsTheSavedItems() {
    writeFile(R"({"prompted":["microphone"]})");
    FakeSetupSide side;
    // Hold leaves the status call unanswered until answerHeld.
    side.statusAnswer = FakeSetupSide::Answer::Hold;
    auto c = makeContainer(side);
    c->read(deviceSetupProvider);
    // Load has sent its status call by now, and has already read the saved {mic}.
    QTRY_COMPARE(side.held.size(), size_t(1));
    c->notifier(deviceSetupProvider).markPrompted(bg);
    // The state is not loaded yet, so the saved mic is merged in: the state holds {mic, bg}, and
    // reading the file back gives checklist order {bg, mic}.
    QCOMPARE(tavu::readPrompted(*file_), (Items{bg, mic}));
    side.answerHeld(statusMap({{"background", false}, {"microphone", false}, {"battery", false}}));
    const DeviceSetupState state = loaded(*c);
    // Load unites its saved {mic} with the state's {mic, bg}, which gives {mic, bg}.
    QCOMPARE(state.prompted, (Items{mic, bg}));
    // Background and microphone are prompted and nothing is granted, so only battery is left.
    QCOMPARE(state.toPrompt(), Items{battery});
  }

  // A request still waiting for the foreground when the checklist goes away ends quietly.
  void disposalWhileWaiting() {
    FakeSetupSide side;
    side.status = statusMap({{"background", false}});
    side.requestResult = "settings";
    Done done;
    {
      auto c = makeContainer(side);
      loaded(*c);
      done = track(c->notifier(deviceSetupProvider).request(bg));
      QCoreApplication::processEvents();
      // The request is waiting for the foreground after its "settings" answer.
      QVERIFY(!*done);
    }
    // Destroying the container destroys the pending promise, which ends the wait without a resume;
    // the request then stops at its weak-pointer check.
    QTRY_VERIFY(*done);
    emit lifecycle_.resumed();
    // Only load's status was ever read: the ended request did not refresh, and the resume reached
    // no controller.
    QCOMPARE(side.count("status"), 1);
  }
};

TAVU_TEST_GUILESS_MAIN(DeviceSetupControllerTest)
#include "device_setup_controller_test.moc"
