/*
 * Qt Test cases for SessionController, each run on a fresh SessionFixture made in init and dropped
 * in cleanup, so every test and data row starts with an empty store, a new controller and new fake
 * SIP agents. Tests drive the controller through restore, sign-in, profile refresh, sign-out and
 * lifecycle resume, and script the test telephone system's answers, statuses and delays. They then
 * check the published session, the fixture's count of changed signals, the store's files and the
 * agent records the engine created. Each data-driven test pairs a _data method that fills columns
 * with a body that reads them by QFETCH. Background holds a coroutine open while a test acts on
 * the controller, then reports how it ended.
 */
#include "session_fixture.h"
#include "tests/suites/file_size_limit.h"
#include "tests/suites/test_suite.h"

#include "core/api/server_address.h"
#include "core/api/tavu_api_exception.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace tavu {

using testing::Json;
using testing::SessionFixture;
using testing::waitTask;

namespace {

// Folds the controller's state into the three results the restore matrix compares.
enum class Outcome { none, session, failed };

// A failed phase is checked first, so it is reported as failed whatever session() holds; otherwise
// only the presence of a session decides between session and none.
Outcome outcomeOf(const SessionController &c) {
  if (c.phase() == SessionController::Phase::failed) return Outcome::failed;
  return c.session() ? Outcome::session : Outcome::none;
}

// Works on its own copy: it erases the "sip" key from every element of "lines", so no line keeps
// SIP settings, and the caller's JSON is left unchanged.
Json withoutSip(Json profile) {
  for (Json &line : profile["lines"]) line.erase("sip");
  return profile;
}

// Runs a task in the background; done and error tell how it ended.
struct Background {
  // Becomes true only after the wrapped task returned or threw, which is what tests poll with
  // QTRY_VERIFY.
  bool done = false;
  // Empty when the task returned normally; otherwise it holds what the task threw, for the test to
  // inspect.
  std::exception_ptr error;
  // Owning the wrapper task ties its lifetime to this object.
  QCoro::Task<> runner;

  // Members are initialized in declaration order, so done and error already exist before run() may
  // write to them; runner must stay declared last.
  explicit Background(QCoro::Task<> task) : runner(run(std::move(task))) {}

 private:
  // Catching everything keeps the task's failure out of the test's flow: the outcome is read from
  // error and done instead of being thrown.
  QCoro::Task<> run(QCoro::Task<> task) {
    try {
      co_await std::move(task);
    } catch (...) {
      error = std::current_exception();
    }
    done = true;
  }
};

using ProfileChange = std::function<Json(Json)>;

}  // namespace
}  // namespace tavu

// The metatype declarations let QTest::addColumn and QFETCH carry Outcome and ProfileChange; they
// must stand at global scope, which is why the namespace is closed around them.
Q_DECLARE_METATYPE(tavu::Outcome)
Q_DECLARE_METATYPE(tavu::ProfileChange)

namespace tavu {

class SessionControllerTest : public QObject {
  Q_OBJECT

  std::unique_ptr<SessionFixture> f;

  // Signs in with the test system's connection code and requires a published session; tests that
  // need a running session with both lines start from here.
  void signIn() {
    waitTask(f->controller->signInWithCode(f->phone.address(), f->phone.connectionCode()));
    QVERIFY(f->controller->session());
  }

 private slots:
  // Qt Test calls init before each test function and each data row, so no fixture state leaks
  // between rows.
  void init() { f = std::make_unique<SessionFixture>(); }
  void cleanup() { f.reset(); }

  void restoreMatrix_data() {
    QTest::addColumn<QString>("server");  // "live", "offline" or an address as saved
    QTest::addColumn<bool>("tokenAccepted");
    QTest::addColumn<QString>("savedProfile");  // "none", "lines", "unreadable"
    QTest::addColumn<QString>("answer");        // "real", "500", "no sip"
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<bool>("filesKept");
    QTest::addColumn<int>("linesStarted");

    QTest::newRow("server answers") << "live" << true << "none" << "real" << Outcome::session << true << 2;
    // A token the server no longer accepts ends with no session and removes both saved files, even
    // though a profile was saved.
    QTest::newRow("token no longer accepted") << "live" << false << "lines" << "real" << Outcome::none << false << 0;
    QTest::newRow("offline, saved profile") << "offline" << true << "lines" << "real" << Outcome::session << true << 2;
    // Offline with no saved profile gives no session, yet the files stay for a later start.
    QTest::newRow("offline, no saved profile") << "offline" << true << "none" << "real" << Outcome::none << true << 0;
    // A 500 from /api/phone/me falls back to the saved profile and still starts both lines.
    QTest::newRow("server error, saved profile") << "live" << true << "lines" << "500" << Outcome::session << true << 2;
    // A server profile without any SIP line gives no session, but the files stay.
    QTest::newRow("no SIP lines") << "live" << true << "lines" << "no sip" << Outcome::none << true << 0;
    QTest::newRow("bad server address") << "http://" << true << "lines" << "real" << Outcome::failed << true << 0;
    // Here the saved profile's "lines" is the number 5 rather than a list, and with the server
    // unreachable the restore fails.
    QTest::newRow("offline, unreadable saved profile") << "offline" << true << "unreadable" << "real" << Outcome::failed
                                                       << true << 0;
  }

  void restoreMatrix() {
    QFETCH(QString, server);
    QFETCH(bool, tokenAccepted);
    QFETCH(QString, savedProfile);
    QFETCH(QString, answer);
    QFETCH(Outcome, outcome);
    QFETCH(bool, filesKept);
    QFETCH(int, linesStarted);

    // Fetched before any answer is scripted, so it is the server's real profile; it serves both as
    // the saved copy and as the base for the "no sip" answer.
    const Json profile = f->serverProfile();
    // "live" maps to the test system's address, "offline" to kOffline, and any other value is
    // saved as written; a rejected token is a string the test system never issued.
    SavedSession saved{server == "live" ? f->phone.address() : server == "offline" ? testing::kOffline : server,
                       tokenAccepted ? f->phone.issueToken() : QStringLiteral("revoked-token"), std::nullopt};
    if (savedProfile == "lines") saved.profile = profile;
    if (savedProfile == "unreadable") saved.profile = Json::object({{"lines", 5}});
    f->store->save(saved);
    // An active-line file is written so that filesKept can be checked on both files.
    f->store->saveActiveLine(1, std::nullopt);
    // Scripted answers replace the server's reply to the next request on that path.
    if (answer == "500") f->scriptAnswer("/api/phone/me", Json::object({{"error", "Server trouble."}}), 500);
    if (answer == "no sip") f->scriptProfile(withoutSip(profile));

    // A new controller stays in the loading phase until restore runs.
    QCOMPARE(f->controller->phase(), SessionController::Phase::loading);
    f->restore();

    QCOMPARE(outcomeOf(*f->controller), outcome);
    QCOMPARE(QFile::exists(f->store->sessionPath()), filesKept);
    QCOMPARE(QFile::exists(f->store->activeLinePath()), filesKept);
    QCOMPARE(f->startedUsers().size(), linesStarted);
    if (outcome == Outcome::session) {
      const PhoneSession &session = *f->controller->session();
      QCOMPARE(session.accounts.size(), 2);
      QCOMPARE(session.accounts[0].username, QStringLiteral("1001"));
      // The restored session keeps the saved token rather than being issued a new one.
      QCOMPARE(session.api->token(), std::optional<QString>(saved.token));
      QCOMPARE(session.extension(), QStringLiteral("1001"));
      QCOMPARE(session.ownExtensions(), (QSet<QString>{QStringLiteral("1001"), QStringLiteral("1002")}));
      // What the server sent is kept for the next start.
      QVERIFY(f->store->load()->profile.has_value());
    }
  }

  // A restore whose save cannot be written (a full or read-only data folder) ends on the connect
  // screen; the log says which file and why, and the saved session stays as it was.
  void aRestoreThatCannotSaveSaysWhy() {
    // A complete session with a live address and token, so the restore reaches the server and then
    // tries to rewrite the file.
    f->store->save(SavedSession{f->phone.address(), f->phone.issueToken(), f->serverProfile()});
    // The file's bytes before the restore, to prove the failed write left it untouched.
    const QByteArray before = [&] {
      QFile file(f->store->sessionPath());
      return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // The expected warning must match this pattern: it names the session file and gives a reason
    // after the colon.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
        "^the saved session was not restored: cannot write .*session\\.json: .+")));
    {
      // While this guard lives no file may grow past 8 bytes, so the restore's save fails; the
      // block ends the limit before the file is read back.
      const testing::FileSizeLimit full(8);
      f->restore();
    }
    QCOMPARE(outcomeOf(*f->controller), Outcome::failed);
    QFile file(f->store->sessionPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The old contents survive byte for byte, so the failed write did not truncate the file.
    QCOMPARE(file.readAll(), before);
  }

  // A second restore on the same controller must not publish again: changes stays at 1.
  void restoreRunsOnce() {
    f->restore();
    QCOMPARE(f->changes, 1);
    f->restore();
    QCOMPARE(f->changes, 1);
  }

  // Checks the saved file is written in protected form, then that a fresh controller over the same
  // store restores the same accounts and token.
  void signInSavesProtectedAndTheNextStartRestores() {
    signIn();
    QCOMPARE(f->startedUsers(), (QStringList{QStringLiteral("1001"), QStringLiteral("1002")}));
    const QString token = *f->controller->session()->api->token();

    // The raw file must contain neither the token, the two secret strings, nor the key names
    // "token" and "password".
    const QByteArray raw = f->rawSessionFile();
    QVERIFY(!raw.isEmpty());
    QVERIFY(!raw.contains(token.toUtf8()));
    QVERIFY(!raw.contains("test-1001-secret"));
    QVERIFY(!raw.contains("test-1002-secret"));
    QVERIFY(!raw.contains("\"token\""));
    QVERIFY(!raw.contains("\"password\""));

    // The device signs in under the host name without ".local".
    const auto &provision = f->phone.requests().first();
    // The first request is the provision call; the fixture's host name "reception-pc.local" must
    // arrive as "reception-pc".
    QCOMPARE(provision.path, QByteArray("/api/phone/provision"));
    QVERIFY(Json::parse(provision.body.toStdString())["deviceName"] == "reception-pc");

    const QList<SipAccount> accounts = f->controller->session()->accounts;
    // makeController builds a new controller over the same store and engine, as at the next start
    // of the program.
    f->makeController();
    f->restore();
    QVERIFY(f->controller->session());
    QCOMPARE(f->controller->session()->accounts, accounts);
    QCOMPARE(f->controller->session()->api->token(), std::optional<QString>(token));
  }

  // A name and password pasted with the server address are neither stored nor sent, whether
  // typed at sign-in or left in a file by an older build.
  void userInformationNeverStoredOrSent_data() {
    QTest::addColumn<bool>("restoreOldFile");
    QTest::newRow("typed at sign-in") << false;
    QTest::newRow("restored from an older file") << true;
  }
  // Both paths must end with the bare address stored and shown, and with no request carrying the
  // name or password.
  void userInformationNeverStoredOrSent() {
    QFETCH(bool, restoreOldFile);
    QString withCredentials = f->phone.address();
    // Inserts "alice:secret@" after the scheme, so the name and password sit in the address
    // itself.
    withCredentials.replace(QStringLiteral("://"), QStringLiteral("://alice:secret@"));
    if (restoreOldFile) {
      f->store->save(SavedSession{withCredentials, f->phone.issueToken(), std::nullopt});
      f->restore();
    } else {
      waitTask(f->controller->signInWithCode(withCredentials, f->phone.connectionCode()));
    }
    QVERIFY(f->controller->session());
    QCOMPARE(f->controller->session()->server(), f->phone.address());
    QCOMPARE(f->store->load()->server, f->phone.address());
    QVERIFY(!f->rawSessionFile().contains("secret"));
    QVERIFY(!f->phone.requests().isEmpty());
    for (const phonesystem::HttpRequest &request : f->phone.requests()) {
      // An Authorization header may appear only as a Bearer token; the request target is printed
      // when this fails.
      QVERIFY2(!request.hasHeader("Authorization") || request.header("Authorization").startsWith("Bearer "),
               request.target.constData());
      // No header value of any request may contain the name or the password.
      for (const auto &[name, value] : request.headers) QVERIFY(!value.contains("alice") && !value.contains("secret"));
    }
  }

  // Sign-in by user name and password yields both lines just as sign-in by code does.
  void signInWithPassword() {
    waitTask(f->controller->signInWithPassword(f->phone.address(), f->phone.username(), f->phone.password()));
    QVERIFY(f->controller->session());
    QCOMPARE(f->controller->session()->accounts.size(), 2);
  }

  // Every failure reaches the caller as a message for the form, the sign-in request went out once,
  // and nothing of it is kept: no file, no line started, no session published.
  void signInFailures_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("message");  // %1: the server address, %2: the protection key
    QTest::newRow("wrong password") << "password" << "Wrong user name or password.";
    QTest::newRow("wrong code") << "code" << "Invalid connection code.";
    QTest::newRow("no line with SIP credentials") << "no sip" << "Tavu Phone is not enabled on this server yet.";
    QTest::newRow("address that is not one") << "address" << "";
    QTest::newRow("answer without token") << "no token" << "Unexpected response from %1.";
    QTest::newRow("answer without display name") << "no display name" << "Unexpected response from %1.";
    QTest::newRow("password answer without token") << "password, no token" << "Unexpected response from %1.";
    QTest::newRow("connection closed before any answer") << "closed"
                                                         << "Could not reach %1 (Connection closed before any answer arrived).";
    QTest::newRow("session file cannot be written")
        << "unwritable" << "The sign-in could not be saved on this computer: its file could not be written.";
    QTest::newRow("protection key cannot be written (full disk)")
        << "full disk" << "The sign-in could not be saved on this computer: its protection key could not be written.";
    QTest::newRow("protection key others can read")
        << "open key"
        << "The sign-in could not be saved on this computer: its protection key can be read by others or is not yours. · "
           "%2 · Delete that file, then sign in again: a new key is made.";
  }

  // Each row alters one step of sign-in; the failure must surface as the given message, with no
  // session, no file, no started line and no changed signal.
  void signInFailures() {
    QFETCH(QString, how);
    QFETCH(QString, message);
    // The provision answer is the server profile plus a newly issued token; rows then erase the
    // token, a display name or the SIP settings.
    Json answer = f->serverProfile();
    answer["token"] = f->phone.issueToken().toStdString();
    if (how == "no sip") f->scriptAnswer("/api/phone/provision", withoutSip(answer));
    if (how == "no token") answer.erase("token");
    if (how == "no display name") answer["user"].erase("displayName");
    if (how == "no token" || how == "no display name") f->scriptAnswer("/api/phone/provision", answer);
    if (how == "password, no token") f->scriptAnswer("/api/phone/login", Json::object({{"user", answer["user"]}}));
    // The test system closes the connection on the provision request without sending any answer.
    if (how == "closed") f->phone.script({.path = "/api/phone/provision", .delivery = phonesystem::Delivery::close});
    if (how == "unwritable") {
      // A file where the folder of the session file should be.
      QFile blocker(QFileInfo(f->store->sessionPath()).absolutePath());
      QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    if (how == "open key") {
      // A key file from before, opened to everyone.
      QDir().mkpath(f->temp.path() + QStringLiteral("/keys"));
      QFile key(f->temp.path() + QStringLiteral("/keys/user.key"));
      QVERIFY(key.open(QIODevice::WriteOnly));
      key.write(QByteArray(32, 'k'));
      key.close();
      // Owner read/write plus read for others; the expected message says such a key is refused.
      QVERIFY(key.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    }
    // No file may grow past 8 bytes: the 32-byte key, made on this first sign-in, cannot be written.
    std::optional<testing::FileSizeLimit> full;
    // Only "full disk" arms the size limit; the optional releases it on reset.
    if (how == "full disk") full.emplace(8);
    // Both "password" and "password, no token" sign in through /api/phone/login; every other row
    // goes through the code endpoint.
    const bool withPassword = how.startsWith(QLatin1String("password"));
    QCoro::Task<> task =
        how == "password"   ? f->controller->signInWithPassword(f->phone.address(), f->phone.username(), QStringLiteral("nope"))
        : withPassword      ? f->controller->signInWithPassword(f->phone.address(), f->phone.username(), f->phone.password())
        : how == "code"     ? f->controller->signInWithCode(f->phone.address(), QStringLiteral("000000"))
        : how == "address"  ? f->controller->signInWithCode(QStringLiteral("http://"), QStringLiteral("1"))
                            : f->controller->signInWithCode(f->phone.address(), f->phone.connectionCode());
    if (how == "address") {
      // An unusable address ends as ServerAddressError instead of TavuApiException, and no request
      // count is checked for it.
      QVERIFY_THROWS_EXCEPTION(ServerAddressError, waitTask(std::move(task)));
    } else {
      try {
        waitTask(std::move(task));
        QFAIL("the sign-in succeeded");
      } catch (const TavuApiException &e) {
        // %1 becomes the server address and %2 the key file's path, so one row can describe a
        // message that depends on the fixture's folders.
        QCOMPARE(e.error(), QString(message)
                                .replace(QLatin1String("%1"), f->phone.address())
                                .replace(QLatin1String("%2"), f->temp.path() + QStringLiteral("/keys/user.key")));
        // Only the server's own rejections, the wrong password and the wrong code, carry a status
        // code.
        QCOMPARE(e.statusCode().has_value(), how == "password" || how == "code");
      }
      // Exactly one sign-in request went out: a failure is not retried.
      QCOMPARE(f->requestsTo(withPassword ? "/api/phone/login" : "/api/phone/provision"), 1);
    }
    // The limit is lifted before the files are checked.
    full.reset();
    QVERIFY(!f->controller->session());
    QCOMPARE(f->changes, 0);
    QVERIFY(!QFile::exists(f->store->sessionPath()));
    QVERIFY(f->startedUsers().isEmpty());
  }

  // Changes to a line's credentials, label or number of lines restart the lines; a new display
  // name, a new websocket address or a profile with no registrable line keep the running ones.
  void refreshRestartsLinesOnlyWhenAccountsChange_data() {
    QTest::addColumn<ProfileChange>("change");
    QTest::addColumn<bool>("restarts");

    // withSip changes the password of the second line, index 1.
    QTest::newRow("password") << ProfileChange([](Json p) { return testing::withSip(p, 1, "password", "rotated"); }) << true;
    QTest::newRow("label") << ProfileChange([](Json p) {
      p["lines"][0]["label"] = "Front desk";
      return p;
    }) << true;
    QTest::newRow("a line less") << ProfileChange([](Json p) {
      p["lines"].erase(1);
      return p;
    }) << true;
    QTest::newRow("display name") << ProfileChange([](Json p) {
      p["user"]["displayName"] = "Sara A.";
      return p;
    }) << false;
    QTest::newRow("websocket address") << ProfileChange([](Json p) { return testing::withSip(p, 0, "wssUrl", "ws://127.0.0.1:1/ws"); })
                                       << false;
    QTest::newRow("no registrable line keeps the lines") << ProfileChange([](Json p) { return withoutSip(p); }) << false;
  }

  void refreshRestartsLinesOnlyWhenAccountsChange() {
    QFETCH(ProfileChange, change);
    QFETCH(bool, restarts);
    signIn();
    const QList<SipAccount> before = f->controller->session()->accounts;
    // Each restart adds one agent record per account, so a restart with two accounts adds 2
    // records.
    const auto agentsBefore = f->engine.agents.records.size();
    const Json fresh = change(f->serverProfile());
    f->scriptProfile(fresh);

    waitTask(f->controller->refreshProfile());

    const PhoneSession &session = *f->controller->session();
    // Whether or not the lines restart, the session and the store both take the fresh profile.
    QVERIFY(session.profile->raw == fresh);
    QVERIFY(f->store->load()->profile == std::optional<Json>(fresh));
    if (restarts) {
      QVERIFY(session.accounts != before);
      // After a restart the accounts are exactly the registrable ones of the new profile.
      QCOMPARE(session.accounts, registrableAccounts(&*session.profile));
      QCOMPARE(f->engine.agents.records.size(), agentsBefore + std::size_t(session.accounts.size()));
      QVERIFY(f->engine.agents.events.contains(QStringLiteral("stop 1001")));
    } else {
      QCOMPARE(session.accounts, before);
      QCOMPARE(f->engine.agents.records.size(), agentsBefore);
    }
  }

  void refreshAnsweredUnauthorizedSignsOut() {
    signIn();
    // Revoking tokens makes the refresh be refused, which signs out: no session, no file, and the
    // agent for 1002 stopped.
    f->phone.revokeTokens();
    waitTask(f->controller->refreshProfile());
    QCOMPARE(outcomeOf(*f->controller), Outcome::none);
    QVERIFY(!QFile::exists(f->store->sessionPath()));
    QVERIFY(f->engine.agents.events.contains(QStringLiteral("stop 1002")));
  }

  void refreshIgnoresOtherServerErrors() {
    signIn();
    const PhoneSession before = *f->controller->session();
    // A 503 on refresh leaves the published session equal to what it was.
    f->scriptAnswer("/api/phone/me", Json::object({{"error", "Maintenance."}}), 503);
    waitTask(f->controller->refreshProfile());
    QCOMPARE(*f->controller->session(), before);
  }

  void rejectedCredentialsStartOneRefreshAtATime() {
    signIn();
    f->phone.clearRequests();
    // The 300 ms delay keeps the refresh running while further rejections arrive.
    f->scriptProfile(f->serverProfile(), 300);
    f->phone.clearRequests();
    const sipua::Cause forbidden{403, QStringLiteral("Forbidden"), std::nullopt};

    // Both lines rejected: the engine's status turns failed with "403 Forbidden".
    f->engine.agents.agent(0)->registration(sipua::RegistrationState::RegistrationFailed, forbidden);
    f->engine.agents.agent(1)->registration(sipua::RegistrationState::RegistrationFailed, forbidden);
    // With both lines rejected by 403, the engine reports failed and a refresh starts at once.
    QCOMPARE(f->engine.service->status().registration, RegistrationStatus::failed);
    QVERIFY(f->controller->refreshing());
    // A second rejection while that refresh runs starts none.
    f->engine.agents.agent(1)->registration(sipua::RegistrationState::RegistrationFailed, forbidden);
    QTRY_VERIFY(!f->controller->refreshing());
    // The rejection that arrived during the refresh added no second request to /api/phone/me.
    QCOMPARE(f->requestsTo("/api/phone/me"), 1);

    // Once it ended, the next rejection refreshes again; other failures never do.
    f->engine.agents.agent(1)->registration(sipua::RegistrationState::RegistrationFailed,
                                            sipua::Cause{408, QStringLiteral("Request Timeout"), std::nullopt});
    QVERIFY(!f->controller->refreshing());
    f->engine.agents.agent(0)->registration(sipua::RegistrationState::RegistrationFailed,
                                            sipua::Cause{401, QStringLiteral("Unauthorized"), std::nullopt});
    QVERIFY(f->controller->refreshing());
    QTRY_VERIFY(!f->controller->refreshing());
    QCOMPARE(f->requestsTo("/api/phone/me"), 2);
  }

  void signOutDisconnectsBeforeTellingTheServer() {
    signIn();
    f->engine.registerAll();
    // Held unregisters wait on unregisterGate, which shows the order: while it is closed, sign-out
    // has not finished and no logout request has gone out.
    f->engine.agents.holdUnregisters = true;
    f->store->saveActiveLine(1, std::nullopt);

    Background signOut(f->controller->signOut());
    testing::settle();
    QVERIFY(!signOut.done);
    QCOMPARE(f->requestsTo("/api/phone/logout"), 0);
    QVERIFY(f->engine.agents.events.contains(QStringLiteral("unregister 1001")));

    // Opening the gate lets unregistering finish, after which logout is sent once.
    f->engine.agents.unregisterGate.release();
    QTRY_VERIFY(signOut.done);
    QVERIFY(!signOut.error);
    QCOMPARE(f->requestsTo("/api/phone/logout"), 1);
    QCOMPARE(outcomeOf(*f->controller), Outcome::none);
    QVERIFY(!QFile::exists(f->store->sessionPath()));
    QVERIFY(!QFile::exists(f->store->activeLinePath()));

    // Signed out, a resume starts nothing.
    const auto agents = f->engine.agents.records.size();
    // After sign-out a resume starts no agent.
    emit f->lifecycle.resumed();
    testing::settle();
    QCOMPARE(f->engine.agents.records.size(), agents);
  }

  // While the server's answer to the sign-out is awaited the session is still published, but
  // nothing may start the lines again: not a resume, not a profile refresh with new credentials.
  void nothingStartsTheLinesOnceASignOutBegan() {
    signIn();
    f->engine.registerAll();
    // The logout answer is delayed 800 ms, so the session stays published while the test tries to
    // restart the lines.
    f->scriptAnswer("/api/phone/logout", Json::object(), 200, 800);
    Background signOut(f->controller->signOut());
    // Once the logout request has gone out, the sign-out is under way.
    QTRY_COMPARE(f->requestsTo("/api/phone/logout"), 1);
    QVERIFY(!signOut.done);
    const auto agents = f->engine.agents.records.size();

    emit f->lifecycle.resumed();
    // A resume and a refresh with a rotated password both end without error, yet add no agent
    // record.
    f->scriptProfile(testing::withSip(f->serverProfile(), 0, "password", "rotated"));
    Background refresh(f->controller->refreshProfile());
    QTRY_VERIFY(refresh.done);
    QVERIFY(!refresh.error);
    testing::settle();
    QCOMPARE(f->engine.agents.records.size(), agents);

    QTRY_VERIFY(signOut.done);
    QCOMPARE(outcomeOf(*f->controller), Outcome::none);
    QCOMPARE(f->engine.agents.records.size(), agents);
  }

  void signOutWhenTheServerFails_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("dropConnection");
    QTest::newRow("server error") << 500 << false;
    QTest::newRow("connection dropped") << 200 << true;
  }

  // Whether the server answers 500 or drops the connection, the sign-out still clears the session
  // and the file, and waitTask does not throw.
  void signOutWhenTheServerFails() {
    QFETCH(int, status);
    QFETCH(bool, dropConnection);
    signIn();
    phonesystem::ScriptedAnswer answer;
    answer.path = "/api/phone/logout";
    answer.status = status;
    answer.body = QByteArray("{\"error\":\"Down.\"}");
    if (dropConnection) answer.delivery = phonesystem::Delivery::close;
    f->phone.script(answer);

    waitTask(f->controller->signOut());
    QCOMPARE(outcomeOf(*f->controller), Outcome::none);
    QVERIFY(!QFile::exists(f->store->sessionPath()));
  }

  void refreshThatEndsAfterSignOutPublishesNothing() {
    signIn();
    // The delayed refresh is still waiting when the sign-out runs.
    f->scriptProfile(testing::withSip(f->serverProfile(), 0, "password", "rotated"), 300);
    Background refresh(f->controller->refreshProfile());
    QTRY_COMPARE(f->requestsTo("/api/phone/me"), 2);  // the fixture's own fetch and this one

    waitTask(f->controller->signOut());
    const auto agents = f->engine.agents.records.size();
    const int changes = f->changes;
    QTRY_VERIFY(refresh.done);
    QVERIFY(!refresh.error);

    QCOMPARE(outcomeOf(*f->controller), Outcome::none);
    // When the late refresh finishes, it emits no changed signal, starts no agent and writes no
    // file.
    QCOMPARE(f->changes, changes);
    QCOMPARE(f->engine.agents.records.size(), agents);
    QVERIFY(!QFile::exists(f->store->sessionPath()));
  }

  void olderRefreshDoesNotOverwriteANewerOne() {
    signIn();
    const Json profile = f->serverProfile();
    Json older = profile, newer = profile;
    older["lines"][0]["label"] = "Older";
    newer["lines"][0]["label"] = "Newer";
    // Scripted in this order, the first refresh's request gets the older answer after 400 ms and
    // the second one gets the newer answer at once.
    f->scriptProfile(older, 400);
    f->scriptProfile(newer);

    const int sent = f->requestsTo("/api/phone/me");
    Background first(f->controller->refreshProfile());
    // Waiting until the first request is sent fixes which request gets which answer.
    QTRY_COMPARE(f->requestsTo("/api/phone/me"), sent + 1);
    waitTask(f->controller->refreshProfile());
    QCOMPARE(f->controller->session()->accounts[0].label, QStringLiteral("Newer"));
    const auto agents = f->engine.agents.records.size();

    // When the older answer finally arrives, neither the accounts nor the profile go back to
    // "Older", and no agent is restarted.
    QTRY_VERIFY(first.done);
    QCOMPARE(f->controller->session()->accounts[0].label, QStringLiteral("Newer"));
    QCOMPARE(f->controller->session()->profile->lines[0].label, QStringLiteral("Newer"));
    QCOMPARE(f->engine.agents.records.size(), agents);
  }

  // Only lines that failed or are unregistered reconnect on resume. "registering" keeps the state
  // left by sign-in, and a listed call blocks reconnecting even after a failure.
  void resume_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("reconnects");
    QTest::newRow("failed") << "failed" << true;
    QTest::newRow("unregistered") << "unregistered" << true;
    QTest::newRow("registering") << "registering" << false;
    QTest::newRow("registered") << "registered" << false;
    QTest::newRow("failed while a call is listed") << "call" << false;
  }

  void resume() {
    QFETCH(QString, state);
    QFETCH(bool, reconnects);
    signIn();
    auto &agents = f->engine.agents;
    const sipua::Cause unavailable{503, QStringLiteral("Service Unavailable"), std::nullopt};
    if (state == "call") {
      f->engine.registerAll();
      // An incoming call c1 from 1003 on the first line is listed before both registrations fail.
      agents.agent(0)->incoming(QStringLiteral("c1"), QStringLiteral("1003"));
      QCOMPARE(f->engine.service->currentCalls().size(), 1);
    }
    // The same state is applied to both agents.
    for (std::size_t i = 0; i < 2; ++i) {
      if (state == "failed" || state == "call") agents.agent(i)->registration(sipua::RegistrationState::RegistrationFailed, unavailable);
      if (state == "unregistered") agents.agent(i)->registration(sipua::RegistrationState::Unregistered);
      if (state == "registered") agents.agent(i)->registration(sipua::RegistrationState::Registered);
    }
    const auto before = agents.records.size();
    emit f->lifecycle.resumed();
    testing::settle();
    // A reconnect adds one record per line, 2 in all.
    QCOMPARE(agents.records.size(), before + (reconnects ? 2 : 0));
  }

  void profileOperationsRefreshAfterwards() {
    signIn();
    const int fetches = f->requestsTo("/api/phone/me");
    // A successful profile change triggers exactly one fetch of /api/phone/me, which brings in the
    // new display name.
    waitTask(f->controller->updateDisplayName(QStringLiteral("Sara A.")));
    QCOMPARE(f->requestsTo("/api/phone/me"), fetches + 1);
    QCOMPARE(f->controller->session()->displayName(), QStringLiteral("Sara A."));

    f->scriptAnswer("/api/phone/profile/avatar/delete", Json::object({{"error", "No photo to remove."}}), 404);
    // A failed avatar removal throws and triggers no fetch.
    QVERIFY_THROWS_EXCEPTION(TavuApiException, waitTask(f->controller->removeAvatar()));
    QCOMPARE(f->requestsTo("/api/phone/me"), fetches + 1);
  }
};

}  // namespace tavu

// Since SessionControllerTest is declared in this .cpp, its meta-object code comes from the
// generated .moc file included after it.
TAVU_TEST_GUILESS_MAIN(tavu::SessionControllerTest)
#include "session_controller_test.moc"
