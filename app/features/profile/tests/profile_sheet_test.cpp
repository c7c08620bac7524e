// The profile sheet's view-model over the test telephone system (in-process) with the run's
// session controller: the name's limit and save, the photo's change and removal with their
// failures, one action at a time, a sheet closed during an action, the lines and the requests to
// open the sheet.

#include "core/api/tests/wait_task.h"
#include "core/navigation/show_profile.h"
#include "core/widgets/toasts.h"
#include "features/profile/profile_sheet_model.h"
#include "run_fixture.h"
#include "tests/suites/test_suite.h"

#include <QAbstractItemModelTester>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

using namespace tavu;
using testing::waitTask;

namespace {

// What a picker hands over in the test: a file in the fixture's folder, or a cancel.
enum class Pick { png, notAPicture, cancel };

// A signed-in, attached and opened model over the fixture's phone system. toastsBefore marks the
// shared toast list's length, so toasts() returns only this sheet's toasts.
struct Sheet {
  testing::RunFixture run;
  // run is declared first because the container is built from it. The model is declared after the
  // container, so it is destroyed before the container.
  std::unique_ptr<state::Container> c = run.makeContainer();
  ProfileSheetModel model;
  // Checks that the lines model stays consistent whenever its rows change.
  QAbstractItemModelTester linesTester{model.lines(), QAbstractItemModelTester::FailureReportingMode::QtTest};
  int toastsBefore = 0;
  int picks = 0;

  Sheet() {
    // Waits for the session provider to load before signing in.
    waitTask(c->future(sessionProvider));
    // The tests expect this sign-in to give the display name "Sara Ahmadi".
    waitTask(c->notifier(sessionProvider).controller().signInWithCode(phone().address(), phone().connectionCode()));
    model.attach(*c);
    model.opened();
    // Counted after opened(), so toasts raised while opening are excluded.
    toastsBefore = Toasts::instance().rowCount();
  }
  phonesystem::PhoneSystem &phone() { return run.session.phone; }
  const phonesystem::PhoneSystem &phone() const { return run.session.phone; }

  void pickWith(Pick pick) {
    const QString file = run.session.temp.path() + QStringLiteral("/picked.png");
    if (pick == Pick::png) {
      // The picked PNG is 320 by 200. The photos test expects the uploaded image to be 256 by 256.
      QImage image(320, 200, QImage::Format_RGB32);
      image.fill(Qt::darkCyan);
      QVERIFY(image.save(file, "PNG"));
    } else {
      QFile out(file);
      QVERIFY(out.open(QIODevice::WriteOnly));
      // Bytes that do not form an image make the photo action fail with "The photo could not be
      // used.".
      out.write("not a picture");
    }
    // The picker counts its calls, so oneActionAtATime can check that a blocked action never
    // picked. Cancel returns no file.
    model.setImagePicker([this, file, pick]() -> std::optional<QString> {
      ++picks;
      if (pick == Pick::cancel) return std::nullopt;
      return file;
    });
  }
  // The toasts shown since the sheet opened, as "message" or "error: message".
  QStringList toasts() const {
    QStringList shown;
    // Reads only the toasts added after the sheet opened.
    for (int i = toastsBefore; i < Toasts::instance().rowCount(); ++i) {
      const QModelIndex toast = Toasts::instance().index(i);
      shown << (toast.data(Toasts::ErrorRole).toBool() ? QStringLiteral("error: ") : QString()) +
                   toast.data(Toasts::MessageRole).toString();
    }
    return shown;
  }
  int requestsTo(const QByteArray &path) const {
    return int(std::count_if(phone().requests().begin(), phone().requests().end(),
                             [&](const auto &r) { return r.path == path; }));
  }
  void refuse(const QByteArray &path, const char *message, int status) {
    phonesystem::ScriptedAnswer answer;
    answer.path = path;
    answer.status = status;
    // The error body's message is what the failures test expects to appear as an error toast.
    answer.body = QByteArray::fromStdString(nlohmann::json::object({{"error", message}}).dump());
    phone().script(answer);
  }
  void hold(const QByteArray &path) {
    phonesystem::ScriptedAnswer answer;
    answer.path = path;
    // A held answer keeps the request pending until releaseHeld(), which keeps the action busy.
    answer.held = true;
    phone().script(answer);
  }
};

}  // namespace

class ProfileSheetTest : public QObject {
  Q_OBJECT

 private slots:
  // The toast host is attached once for the whole test run.
  void initTestCase() { Toasts::instance().attachHost(); }

  // The field keeps one line of at most 64 code points: control characters and line breaks go
  // as it takes them, before the count.
  void theNameIsOneLineOfSixtyFourCodePoints_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");  // beyond the Basic Multilingual Plane
    const QString a63(63, QLatin1Char('a')), a64(64, QLatin1Char('a'));
    QTest::newRow("64 letters") << a64 << a64;
    // The 65th letter is cut.
    QTest::newRow("65 letters") << a64 + QLatin1Char('b') << a64;
    // A character beyond the Basic Multilingual Plane takes two units but counts as one point, so
    // all 64 points fit.
    QTest::newRow("63 letters and a face: 64 characters in 65 units") << a63 + face << a63 + face;
    QTest::newRow("64 letters and a face") << a64 + face << a64;
    // The second face would be the 65th point, so it is dropped whole and never split.
    QTest::newRow("63 letters and two faces: no face cut in half") << a63 + face + face << a63 + face;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("line breaks, a tab and NUL dropped")
        << QStringLiteral("Sara\nAhmadi\r\n\t") + QChar(u'\0') + QStringLiteral("x") << QStringLiteral("SaraAhmadix");
    QTest::newRow("line and paragraph separators, DEL and a C1 control dropped")
        << QString::fromUtf16(u"a\u2028b\u2029c\u007Fd\u0085e") << QStringLiteral("abcde");
    QTest::newRow("what goes does not count toward the 64") << a63 + QStringLiteral("\n\n") + QStringLiteral("bc")
                                                         << a63 + QLatin1Char('b');
    QTest::newRow("a zero-width non-joiner stays") << QString::fromUtf16(u"\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645")
                                                  << QString::fromUtf16(u"\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645");
  }
  void theNameIsOneLineOfSixtyFourCodePoints() {
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QCOMPARE(limitDisplayName(typed), kept);
    ProfileSheetModel model;
    QSignalSpy told(&model, &ProfileSheetModel::nameChanged);
    model.setName(typed);
    QCOMPARE(model.name(), kept);
    // A cut text is handed back to the field even when the kept part did not change.
    told.clear();
    model.setName(typed);
    // Setting the same text again emits only when the text had to be cut.
    QCOMPARE(told.size(), typed == kept ? 0 : 1);
  }

  void dirtyOnlyForAnotherNonBlankName_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("dirty");
    // Blanks trim to empty, so the name is not dirty, the save does nothing and no request is
    // sent.
    QTest::newRow("blanks only") << "   " << false;
    QTest::newRow("the current name between blanks") << "  Sara Ahmadi " << false;
    QTest::newRow("another name") << "Sara A." << true;
  }
  void dirtyOnlyForAnotherNonBlankName() {
    QFETCH(QString, typed);
    QFETCH(bool, dirty);
    Sheet s;
    QCOMPARE(s.model.name(), s.model.displayName());
    QCOMPARE(s.model.displayName(), QStringLiteral("Sara Ahmadi"));
    s.model.setName(typed);
    QCOMPARE(s.model.dirty(), dirty);
    s.model.saveName();  // as Enter does
    // busy is set right after saveName only when a save actually started.
    QCOMPARE(s.model.busy(), dirty);
    QTRY_VERIFY(!s.model.busy());
    QCOMPARE(s.requestsTo("/api/phone/profile"), dirty ? 1 : 0);
  }

  void aSavedNameComesBackWithTheProfile() {
    Sheet s;
    s.model.setName(QStringLiteral("  Sara A. "));
    s.model.saveName();
    QVERIFY(s.model.busy());
    QTRY_VERIFY(!s.model.busy());
    QCOMPARE(s.toasts(), QStringList{QStringLiteral("Name saved.")});
    QCOMPARE(s.model.displayName(), QStringLiteral("Sara A."));
    // The field keeps the typed text because it no longer held the previously shown name when the
    // profile changed.
    QCOMPARE(s.model.name(), QStringLiteral("  Sara A. "));  // what was typed stays
    // Not dirty, because the trimmed text now equals the new display name.
    QVERIFY(!s.model.dirty());
  }

  void aNameBeingEditedIsNotOverwrittenByTheProfile() {
    Sheet s;
    s.model.setName(QStringLiteral("Sa"));
    // Changes the name outside the sheet while the field holds "Sa".
    waitTask(s.c->notifier(sessionProvider).controller().updateDisplayName(QStringLiteral("Someone Else")));
    QTRY_COMPARE(s.model.displayName(), QStringLiteral("Someone Else"));
    QCOMPARE(s.model.name(), QStringLiteral("Sa"));
  }

  void photos() {
    Sheet s;
    QVERIFY(!s.model.hasPhoto());
    // Without a photo removePhoto returns early and sends no delete request.
    s.model.removePhoto();  // no photo: nothing to remove
    QCOMPARE(s.requestsTo("/api/phone/profile/avatar/delete"), 0);

    s.pickWith(Pick::png);
    s.model.changePhoto();
    QTRY_VERIFY(!s.model.busy());
    QCOMPARE(s.toasts(), QStringList{QStringLiteral("Profile photo updated.")});
    QCOMPARE(s.model.avatarVersion(), 1);
    QVERIFY(s.model.hasPhoto());
    QByteArray uploaded;
    for (const auto &r : s.phone().requests())
      if (r.path == "/api/phone/profile/avatar") uploaded = r.body;
    // The last upload's body is decoded as a PNG to check its size.
    QCOMPARE(QImage::fromData(uploaded, "PNG").size(), QSize(256, 256));

    s.model.removePhoto();
    QTRY_VERIFY(!s.model.busy());
    QCOMPARE(s.toasts().constLast(), QStringLiteral("Profile photo removed."));
    QCOMPARE(s.model.avatarVersion(), 0);
    QVERIFY(!s.model.hasPhoto());
  }

  // Every failure shows its toast, keeps what was typed and ends the busy state.
  void failures_data() {
    QTest::addColumn<QString>("action");
    // Holds a Pick value as an int. 0 is Pick::png, which the name row never reads.
    QTest::addColumn<int>("pick");
    QTest::addColumn<QByteArray>("refusedPath");
    QTest::addColumn<QStringList>("toasts");
    QTest::addColumn<int>("uploads");
    QTest::newRow("a refused name") << "name" << 0 << QByteArray("/api/phone/profile")
                                    << QStringList{"error: Names are managed by your administrator."} << 0;
    // The upload is sent (one upload) but refused with the scripted 403 message.
    QTest::newRow("a refused photo") << "photo" << int(Pick::png) << QByteArray("/api/phone/profile/avatar")
                                     << QStringList{"error: Names are managed by your administrator."} << 1;
    // No refusal is scripted: the failure happens before any upload.
    QTest::newRow("a picked file that is no picture")
        << "photo" << int(Pick::notAPicture) << QByteArray() << QStringList{"error: The photo could not be used."} << 0;
    // A cancelled pick shows no toast and sends nothing.
    QTest::newRow("a cancelled pick") << "photo" << int(Pick::cancel) << QByteArray() << QStringList{} << 0;
  }
  void failures() {
    QFETCH(QString, action);
    QFETCH(int, pick);
    QFETCH(QByteArray, refusedPath);
    QFETCH(QStringList, toasts);
    QFETCH(int, uploads);
    Sheet s;
    if (!refusedPath.isEmpty()) s.refuse(refusedPath, "Names are managed by your administrator.", 403);
    s.model.setName(QStringLiteral("Sara A."));
    if (action == QStringLiteral("name")) {
      s.model.saveName();
    } else {
      s.pickWith(Pick(pick));
      s.model.changePhoto();
    }
    QTRY_VERIFY(!s.model.busy());
    QCOMPARE(s.toasts(), toasts);
    QCOMPARE(s.requestsTo("/api/phone/profile/avatar"), uploads);
    // The typed name survives every failure and stays dirty, because the display name did not
    // change.
    QCOMPARE(s.model.name(), QStringLiteral("Sara A."));
    QVERIFY(s.model.dirty());
    QCOMPARE(s.model.displayName(), QStringLiteral("Sara Ahmadi"));
  }

  void oneActionAtATime() {
    Sheet s;
    s.hold("/api/phone/profile");
    s.model.setName(QStringLiteral("Sara A."));
    s.model.saveName();
    // Waits until the save request is actually held on the phone system.
    QTRY_COMPARE(s.phone().heldCount(), 1);
    s.pickWith(Pick::png);
    // Both calls come while busy, so they are ignored: the picker is never called and only one
    // profile request is made.
    s.model.changePhoto();
    s.model.saveName();
    QCOMPARE(s.picks, 0);
    QCOMPARE(s.requestsTo("/api/phone/profile"), 1);
    s.phone().releaseHeld();
    QTRY_VERIFY(!s.model.busy());
  }

  void aSheetClosedDuringAnActionIsNotTouched() {
    Sheet s;
    s.hold("/api/phone/profile");
    s.model.setName(QStringLiteral("Sara A."));
    s.model.saveName();
    QTRY_COMPARE(s.phone().heldCount(), 1);
    // Closing bumps the opening counter while the save is still held.
    s.model.closed();
    s.phone().releaseHeld();
    // The server-side save still completes, and the session shows the new name.
    QTRY_COMPARE(s.model.displayName(), QStringLiteral("Sara A."));  // the save itself finishes
    // Gives the finished coroutine time to run, so the check below would catch a late toast.
    QTest::qWait(50);
    QCOMPARE(s.toasts(), QStringList());
    // busy stays set because the stale action skipped setBusy(false).
    QVERIFY(s.model.busy());
    // Opened again, the sheet starts afresh.
    s.model.opened();
    // opened() clears busy and fills the field with the current display name.
    QVERIFY(!s.model.busy());
    QCOMPARE(s.model.name(), QStringLiteral("Sara A."));
  }

  void aSheetGoneDuringAnActionIsNotTouched() {
    Sheet s;
    // A second model on the same container; the remaining Sheet model is used to watch the
    // outcome.
    auto gone = std::make_unique<ProfileSheetModel>();
    gone->attach(*s.c);
    gone->opened();
    s.hold("/api/phone/profile");
    gone->setName(QStringLiteral("Sara A."));
    gone->saveName();
    QTRY_COMPARE(s.phone().heldCount(), 1);
    // Destroying the model mid-action must not crash or toast, because the action only touches it
    // through its QPointer.
    gone.reset();
    s.phone().releaseHeld();
    QTRY_COMPARE(s.model.displayName(), QStringLiteral("Sara A."));
    QCOMPARE(s.toasts(), QStringList());
  }

  void lines() {
    // With a number, the value is the number and the subtitle is "Ext. " with the extension.
    // Without one, the value is the extension and the subtitle is empty.
    LineRegistration office{PhoneLine{}, true};
    office.line.extension = QStringLiteral("1001");
    office.line.number = QStringLiteral("02191001001");
    office.line.label = QStringLiteral("Office");
    LineRegistration reception{PhoneLine{}, false};
    reception.line.extension = QStringLiteral("1002");
    reception.line.label = QStringLiteral("Reception");
    QCOMPARE(profileLines({office, reception}),
             (QList<ProfileLine>{{"Office", "02191001001", "Ext. 1001", true}, {"Reception", "1002", "", false}}));
    Sheet s;
    // The signed-in session is expected to give two rows through linesProvider.
    QCOMPARE(s.model.lines()->rowCount(), 2);
  }

  void showProfileOpensTheSheetOnceEvenWhenAskedBeforeIt() {
    testing::RunFixture run;
    auto c = run.makeContainer();
    // The request is made before any model exists and stays pending.
    showProfile(*c);
    ProfileSheetModel model;
    QSignalSpy open(&model, &ProfileSheetModel::openRequested);
    model.attach(*c);
    // attach answers the pending request once.
    QCOMPARE(open.size(), 1);
    showProfile(*c);
    QCOMPARE(open.size(), 2);
    // The request was consumed, so nothing is left to take.
    QVERIFY(!c->read(showProfileProvider)->take());
  }
};

TAVU_TEST_MAIN(ProfileSheetTest)
#include "profile_sheet_test.moc"
