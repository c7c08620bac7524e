// The "Microphone and speaker" card over a media stack that records what it is asked: choosing a
// device, going back to the system default (with and without a "default" device listed), a
// device that is gone, a failed listing, and choices that outlive the card.

#include "features/settings/audio_devices_model.h"
#include "tests/suites/test_suite.h"

#include <QTest>

#include <stdexcept>

using namespace tavu;

namespace {

// Fake media stack. enumerate returns the devices field, or throws when listingFails is set. Each
// select call is logged in asked before it is checked, so refused ids still show in the log.
class RecordingDevices final : public CallAudioDevices {
 public:
  QList<MediaDevice> devices;
  bool listingFails = false;
  QStringList asked;  // "input:<id>" / "output:<id>"

  QCoro::Task<QList<MediaDevice>> enumerate() override {
    if (listingFails) throw std::runtime_error("the sound system did not answer");
    co_return QList<MediaDevice>(devices);  // a copy: the list stays for the next card
  }
  QCoro::Task<void> selectInput(QString id) override { return select(QStringLiteral("input:"), QStringLiteral("audioinput"), id); }
  QCoro::Task<void> selectOutput(QString id) override { return select(QStringLiteral("output:"), QStringLiteral("audiooutput"), id); }

 private:
  // An empty id is always accepted as the system default. Any other id must match a listed device
  // of the same kind, or it throws a message such as "no audioinput device mic-9", which the model
  // then shows in its error.
  QCoro::Task<void> select(QString prefix, QString kind, QString id) {
    asked << prefix + id;
    bool listed = false;
    // Kind matters: an output id passed to selectInput counts as unlisted.
    for (const MediaDevice &d : devices) listed = listed || (d.id == id && d.kind == kind);
    if (!id.isEmpty() && !listed) throw std::runtime_error(("no " + kind + " device " + id).toStdString());
    co_return;
  }
};

MediaDevice input(const char *id, const char *label) { return {QLatin1String(id), QStringLiteral("audioinput"), QLatin1String(label)}; }
MediaDevice output(const char *id, const char *label) { return {QLatin1String(id), QStringLiteral("audiooutput"), QLatin1String(label)}; }

// Keeps one container for the whole test, so state set through one model survives a reopen. The
// model sits in a unique_ptr so it can be replaced.
struct DevicesCard {
  RecordingDevices &stack;
  state::Container c;
  std::unique_ptr<AudioDevicesModel> model = std::make_unique<AudioDevicesModel>();

  explicit DevicesCard(RecordingDevices &devices)
      : stack(devices), c(QList<state::Override>{callAudioDevicesProvider.overrideWithValue<CallAudioDevices *>(&devices)}) {
    model->attach(c);
  }
  // The card shown anew, as when the settings page is opened again.
  void reopen() {
    model = std::make_unique<AudioDevicesModel>();
    model->attach(c);
  }
  // Listing is asynchronous. Waits up to 2000 ms for either inputs or an error, and returns false
  // on timeout.
  bool listed() { return QTest::qWaitFor([&] { return model->hasInputs() || !model->error().isEmpty(); }, 2000); }
};

}  // namespace

class AudioDevicesCardTest : public QObject {
  Q_OBJECT

 private slots:
  void choosing_data() {
    QTest::addColumn<QList<MediaDevice>>("devices");
    QTest::addColumn<QStringList>("choices");  // "-" for "System default"
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QVariant>("chosen");
    QTest::addColumn<QString>("error");
    const QList<MediaDevice> plain{input("mic-1", "Desk"), input("mic-2", "Headset"), output("spk-1", "Speakers")};
    const QList<MediaDevice> withDefault{input("default", "Default"), input("mic-1", "Desk"), input("mic-2", "Headset")};
    QTest::newRow("a device") << plain << QStringList{"mic-2"} << QStringList{"input:mic-2"} << QVariant("mic-2") << "";
    // With no "default" device listed, going back asks the stack for an empty id ("input:"), and
    // the chosen input becomes an invalid QVariant.
    QTest::newRow("back to the system default without a \"default\" device: still switched")
        << plain << QStringList{"mic-2", "-"} << QStringList{"input:mic-2", "input:"} << QVariant() << "";
    // When the stack lists a "default" input, the same choice asks for "input:default" instead.
    QTest::newRow("back to the system default where the stack lists \"default\"")
        << withDefault << QStringList{"mic-2", "-"} << QStringList{"input:mic-2", "input:default"} << QVariant() << "";
    // mic-9 is not listed, so select throws. The choice stays at mic-2 and the error carries the
    // thrown text.
    QTest::newRow("a device that is gone keeps the choice and shows why")
        << plain << QStringList{"mic-2", "mic-9"} << QStringList{"input:mic-2", "input:mic-9"} << QVariant("mic-2")
        << "Could not switch device (no audioinput device mic-9).";
  }
  void choosing() {
    QFETCH(QList<MediaDevice>, devices);
    QFETCH(QStringList, choices);
    QFETCH(QStringList, asked);
    QFETCH(QVariant, chosen);
    QFETCH(QString, error);
    RecordingDevices stack;
    stack.devices = devices;
    DevicesCard card(stack);
    QVERIFY(card.listed());
    // "-" maps to an invalid QVariant, the model's value for the system default.
    for (const QString &choice : choices) card.model->chooseInput(choice == QLatin1String("-") ? QVariant() : QVariant(choice));
    // QTRY_ is used because selection runs as a coroutine, so asked fills only after it has run.
    QTRY_COMPARE(stack.asked, asked);
    QCOMPARE(card.model->input(), chosen);
    QCOMPARE(card.model->error(), error);
    // Choosing inputs must leave the output untouched.
    QVERIFY(!card.model->output().isValid());
  }

  void theChoicesOutliveTheCard() {
    RecordingDevices stack;
    stack.devices = {input("mic-1", "Desk"), output("spk-1", "Speakers"), output("spk-2", "Headphones")};
    DevicesCard card(stack);
    QVERIFY(card.listed());
    card.model->chooseOutput(QStringLiteral("spk-2"));
    QTRY_COMPARE(card.model->output(), QVariant("spk-2"));
    // A fresh model on the same container still reports spk-2, so the choice is kept outside the
    // card.
    card.reopen();
    QCOMPARE(card.model->output(), QVariant("spk-2"));
    QCOMPARE(stack.chosenOutput, std::optional<QString>(QStringLiteral("spk-2")));
    QVERIFY(!card.model->input().isValid());
  }

  void aFailedListingShowsItsError() {
    RecordingDevices stack;
    stack.listingFails = true;
    DevicesCard card(stack);
    QVERIFY(card.listed());
    // The text of the thrown runtime_error is wrapped in the model's listing message.
    QCOMPARE(card.model->error(), QStringLiteral("Could not list audio devices (the sound system did not answer)."));
    QVERIFY(!card.model->hasInputs());
    QVERIFY(!card.model->hasOutputs());
  }
};

TAVU_TEST_GUILESS_MAIN(AudioDevicesCardTest)
#include "audio_devices_card_test.moc"
