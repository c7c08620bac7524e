/*
 * Tests SessionStore on a temporary folder with a key-file protector. Saving must replace the
 * bearer token and each line's SIP password with protected forms, and loading must undo that. A
 * file that cannot be fully parsed or unsealed loads as no session at all, not as partial data.
 * Further tests cover plain legacy files, the separate active-line file, failed saves that keep
 * the old file, and clear(). init empties the temporary directory before every test, so each test
 * starts with no files.
 */
#include "core/session/session_store.h"
#include "tests/suites/test_suite.h"

#include "platform/protect/key_file_protector.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Json = nlohmann::ordered_json;

namespace tavu {
namespace {

// A protector that cannot protect: the store must fail, never write the secret in plain text.
class BrokenProtector final : public platform::DataProtector {
 public:
  // Both methods throw, so any save through this protector fails before a protected value exists;
  // the failed-save test relies on that exception reaching the caller.
  platform::Bytes protect(const platform::Bytes &) const override { throw platform::ProtectionError("broken"); }
  platform::Bytes unprotect(const platform::Bytes &) const override { throw platform::ProtectionError("broken"); }
};

// Test JSON is written with single quotes for readability.
QByteArray q(const char *singleQuoted) { return QByteArray(singleQuoted).replace('\'', '"'); }
// q turns every single quote into a double quote, so the test JSON cannot hold an apostrophe
// inside a value.
Json json(const char *singleQuoted) { return Json::parse(q(singleQuoted).toStdString()); }

Json profileWithTwoLines() {
  return json("{"
    "    'username': 'sara', 'display_name': 'Sara', 'token': 'tok-in-profile',"
    "    'lines': ["
    "      {'id': 7, 'extension': '201', 'sip': {'username': '201', 'password': 'pw-seven', 'domain': 'pbx.test', 'wss_url': 'wss://pbx.test/ws'}},"
    "      {'id': 9, 'extension': '202', 'sip': {'username': '202', 'password': 'pw-nine', 'domain': 'pbx.test'}},"
    "      {'id': 11, 'extension': '203'}"
    "    ],"
    "    'tenant': {'name': 'Acme'}"
    "  }");
}

// The same profile as the store hands it back: never a "token" key.
Json withoutToken(Json profile) {
  profile.erase("token");
  return profile;
}

}  // namespace

class SessionStoreTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir temp_;
  QString folder_;
  std::shared_ptr<platform::KeyFileProtector> protector_;

  // A fresh store on every call means each load goes through the file on disk, not through state
  // kept from an earlier save.
  SessionStore store() const { return storeWith(protector_); }
  SessionStore storeWith(std::shared_ptr<const platform::DataProtector> protector) const {
    // The folder is copied into the lambda, so the store does not refer back to the test object.
    const QString folder = folder_;
    return SessionStore([folder] { return folder; }, std::move(protector));
  }
  // A separate key directory gives a different key, so files sealed with it cannot be opened
  // through protector_.
  std::shared_ptr<platform::KeyFileProtector> otherKey() const {
    return std::make_shared<platform::KeyFileProtector>((temp_.path() + QStringLiteral("/other-keys")).toStdString());
  }
  void writeRaw(const QString &path, const QByteArray &text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
  }
  QByteArray readRaw(const QString &path) {
    QFile file(path);
    // A missing file reads as empty bytes rather than failing the test here.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
  }
 private slots:
  void init() {
    QVERIFY(temp_.isValid());
    folder_ = temp_.path() + QStringLiteral("/support/Tavu");
    protector_ = std::make_shared<platform::KeyFileProtector>((temp_.path() + QStringLiteral("/keys")).toStdString());
    QDir(temp_.path()).removeRecursively();
    QDir().mkpath(temp_.path());
    // Forces the key file to exist, so a file sealed by another key is checked against a real,
    // different key rather than a missing one.
    protector_->protect({1});  // this user's key exists, so a foreign file meets a real, other key
  }

  void protectedRoundTrip() {
    const SavedSession session{QStringLiteral("https://pbx.test"), QStringLiteral("bearer-123"), profileWithTwoLines()};
    store().save(session);

    const QByteArray raw = readRaw(store().sessionPath());
    for (const char *secret : {"bearer-123", "pw-seven", "pw-nine", "tok-in-profile"})
      QVERIFY2(!raw.contains(secret), secret);
    // The session file is plain JSON apart from the protected values; the ordered_json parse keeps
    // key order, so the checks below see the order the store wrote.
    const Json doc = Json::parse(raw.toStdString());
    QCOMPARE(doc.size(), 3u);
    QCOMPARE(doc.begin().key(), std::string("server"));
    // The top-level order is server, tokenProtected, profile, with exactly those three keys.
    QCOMPARE(std::next(doc.begin()).key(), std::string("tokenProtected"));
    QCOMPARE(std::next(doc.begin(), 2).key(), std::string("profile"));
    QVERIFY(!doc["profile"].contains("token"));
    const Json &sip = doc["profile"]["lines"][0]["sip"];
    QVERIFY(!sip.contains("password"));
    // The protected password takes the plain one's place; the other keys stay as sent.
    QCOMPARE(std::next(sip.begin()).key(), std::string("passwordProtected"));
    QCOMPARE(sip["domain"].dump(), std::string("\"pbx.test\""));

    const std::optional<SavedSession> loaded = store().load();
    QVERIFY(loaded);
    QCOMPARE(loaded->server, session.server);
    QCOMPARE(loaded->token, session.token);
    // The loaded profile equals the original minus "token": the token inside the profile is
    // dropped on save, not sealed.
    QCOMPARE(loaded->profile->dump(), withoutToken(profileWithTwoLines()).dump());
  }

  void plainLegacyFileIsReadAndRewrittenProtected() {
    Json legacy = Json::object();
    legacy["server"] = "https://pbx.test";
    legacy["token"] = "bearer-legacy";
    legacy["profile"] = profileWithTwoLines();
    QDir().mkpath(folder_);
    writeRaw(store().sessionPath(), QByteArray::fromStdString(legacy.dump()));

    const std::optional<SavedSession> loaded = store().load();
    QVERIFY(loaded);
    QCOMPARE(loaded->token, QStringLiteral("bearer-legacy"));
    QCOMPARE(loaded->profile->dump(), withoutToken(profileWithTwoLines()).dump());

    store().save(*loaded);
    const QByteArray raw = readRaw(store().sessionPath());
    for (const char *plain : {"bearer-legacy", "pw-seven", "pw-nine", "tok-in-profile", "\"token\"", "\"password\""})
      QVERIFY2(!raw.contains(plain), plain);
    QVERIFY(raw.contains("\"tokenProtected\""));
    QCOMPARE(raw.count("\"passwordProtected\""), 2);
    // A reload after re-saving gives back exactly the first load, so the protection is invisible
    // to callers.
    QCOMPARE(store().load(), loaded);
  }

  // Every row writes a file that must load as no session: bad JSON, a wrong top-level type,
  // missing or wrongly typed fields, base64 the protector cannot unseal, invalid UTF-8, or a file
  // sealed by another key.
  void unreadableFileIsNoSession_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("sealedByOtherKey");

    QTest::newRow("empty file") << QByteArray() << false;
    QTest::newRow("not json") << QByteArray("{\"server\": ") << false;
    QTest::newRow("array") << QByteArray("[\"https://pbx.test\"]") << false;
    QTest::newRow("string") << QByteArray("\"session\"") << false;
    QTest::newRow("server missing") << q("{'token':'t'}") << false;
    QTest::newRow("server not text") << q("{'server':42,'token':'t'}") << false;
    QTest::newRow("token missing") << q("{'server':'https://pbx.test'}") << false;
    QTest::newRow("token not text") << q("{'server':'https://pbx.test','token':7}") << false;
    QTest::newRow("tokenProtected not text") << q("{'server':'https://pbx.test','tokenProtected':['x']}") << false;
    QTest::newRow("tokenProtected not base64") << q("{'server':'https://pbx.test','tokenProtected':'%%%'}") << false;
    QTest::newRow("tokenProtected plain base64") << q("{'server':'https://pbx.test','tokenProtected':'dG9rZW4='}") << false;
    QTest::newRow("passwordProtected not base64")
        << q("{'server':'s','token':'t','profile':{'lines':[{'sip':{'passwordProtected':'!!'}}]}}") << false;
    QTest::newRow("passwordProtected not text")
        << q("{'server':'s','token':'t','profile':{'lines':[{'sip':{'passwordProtected':5}}]}}") << false;
    QTest::newRow("invalid utf-8") << QByteArray("{\"server\":\"\xff\xfe\",\"token\":\"t\"}") << false;
    // The content is unused here; the file comes from a store with the other key.
    QTest::newRow("sealed by another key") << QByteArray() << true;
  }

  void unreadableFileIsNoSession() {
    QFETCH(QByteArray, content);
    QFETCH(bool, sealedByOtherKey);
    if (sealedByOtherKey) {
      storeWith(otherKey()).save({QStringLiteral("https://pbx.test"), QStringLiteral("t"), profileWithTwoLines()});
    } else {
      QDir().mkpath(folder_);
      writeRaw(store().sessionPath(), content);
    }
    QVERIFY(!store().load());
  }

  void aPasswordSealedByAnotherKeyIsNoSession() {
    // Token readable, but one line's password from another key: the file is foreign.
    Json profile = profileWithTwoLines();
    // The token is swapped back to plain text, so only the passwords fail to unseal; that one
    // failure must reject the whole file.
    storeWith(otherKey()).save({QStringLiteral("s"), QStringLiteral("t"), profile});
    Json doc = Json::parse(readRaw(store().sessionPath()).toStdString());
    doc["token"] = "t";
    doc.erase("tokenProtected");
    writeRaw(store().sessionPath(), QByteArray::fromStdString(doc.dump()));
    QVERIFY(!store().load());
  }

  // Profiles that are not objects load as no profile. Object profiles are kept even when their
  // lines are malformed; only a "token" key is removed. 9007199254740993 is 2^53+1, which a double
  // cannot hold exactly, so the id must survive as an integer.
  void profileShapes_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("expectedProfile");  // empty: no profile

    QTest::newRow("no profile") << q("{'server':'s','token':'t'}") << QByteArray();
    QTest::newRow("profile is text") << q("{'server':'s','token':'t','profile':'x'}") << QByteArray();
    QTest::newRow("profile is null") << q("{'server':'s','token':'t','profile':null}") << QByteArray();
    QTest::newRow("lines not a list") << q("{'server':'s','token':'t','profile':{'lines':3}}")
                                      << q("{'lines':3}");
    QTest::newRow("line without sip") << q("{'server':'s','token':'t','profile':{'lines':[{'id':1},5]}}")
                                      << q("{'lines':[{'id':1},5]}");
    QTest::newRow("token inside profile dropped")
        << q("{'server':'s','token':'t','profile':{'a':1,'token':'t','b':2}}") << q("{'a':1,'b':2}");
    QTest::newRow("large ids kept exactly")
        << q("{'server':'s','token':'t','profile':{'lines':[{'id':9007199254740993}]}}")
        << q("{'lines':[{'id':9007199254740993}]}");
  }

  void profileShapes() {
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, expectedProfile);
    QDir().mkpath(folder_);
    writeRaw(store().sessionPath(), content);
    const std::optional<SavedSession> loaded = store().load();
    QVERIFY(loaded);
    QCOMPARE(loaded->server, QStringLiteral("s"));
    QCOMPARE(loaded->token, QStringLiteral("t"));
    if (expectedProfile.isEmpty()) {
      QVERIFY(!loaded->profile);
    } else {
      QVERIFY(loaded->profile);
      QCOMPARE(QByteArray::fromStdString(loaded->profile->dump()), expectedProfile);
    }
    // And a save of what was read reads back the same.
    store().save(*loaded);
    QCOMPARE(store().load(), loaded);
  }

  // An empty token and an empty password come back empty, and the password key stays in the
  // profile rather than being dropped.
  void emptySecretsRoundTrip() {
    Json profile = json("{'lines':[{'id':1,'sip':{'username':'u','password':''}}]}");
    store().save({QStringLiteral("s"), QString(), profile});
    const std::optional<SavedSession> loaded = store().load();
    QVERIFY(loaded);
    QCOMPARE(loaded->token, QString());
    QCOMPARE(loaded->profile->dump(), profile.dump());
  }

  void failedSaveKeepsTheOldFileAndWritesNoPlainText() {
    const SavedSession old{QStringLiteral("https://pbx.test"), QStringLiteral("old-token"), std::nullopt};
    store().save(old);
    const QByteArray before = readRaw(store().sessionPath());

    // The throwing protector must leave the previous file byte for byte, so the store has to
    // protect before it replaces the file.
    QVERIFY_THROWS_EXCEPTION(platform::ProtectionError,
                             storeWith(std::make_shared<BrokenProtector>()).save({QStringLiteral("s"), QStringLiteral("new-token"), std::nullopt}));
    QCOMPARE(readRaw(store().sessionPath()), before);
    QCOMPARE(store().load(), old);
  }

  void saveFailsWhenTheFolderCannotBeMade() {
    // A file where the folder should be.
    writeRaw(temp_.path() + QStringLiteral("/support"), "x");
    QVERIFY_THROWS_EXCEPTION(StoreError, store().save({QStringLiteral("s"), QStringLiteral("t"), std::nullopt}));
    QVERIFY_THROWS_EXCEPTION(StoreError, store().saveActiveLine(7, std::nullopt));
  }

  // Reading the active-line file: line must be an integer that fits qint64 and caller must be
  // text. One wrongly typed field empties the whole choice, even when the other field is valid, as
  // in the "line is text" and "caller is number" rows. A lone caller is kept.
  void activeLineChoice_data() {
    QTest::addColumn<QByteArray>("content");  // empty: no file
    QTest::addColumn<std::optional<QString>>("caller");
    QTest::addColumn<std::optional<qint64>>("line");

    const std::optional<QString> noCaller;
    const std::optional<qint64> noLine;
    QTest::newRow("no file") << QByteArray() << noCaller << noLine;
    QTest::newRow("line only") << q("{'line':9}") << noCaller << std::optional<qint64>(9);
    QTest::newRow("line and caller") << q("{'line':9,'caller':'02191001234'}")
                                     << std::optional<QString>(QStringLiteral("02191001234")) << std::optional<qint64>(9);
    QTest::newRow("caller only") << q("{'caller':'0912'}") << std::optional<QString>(QStringLiteral("0912")) << noLine;
    QTest::newRow("line is text") << q("{'line':'9','caller':'0912'}") << noCaller << noLine;
    QTest::newRow("line is fraction") << q("{'line':9.5}") << noCaller << noLine;
    QTest::newRow("line too large") << q("{'line':18446744073709551615}") << noCaller << noLine;
    QTest::newRow("caller is number") << q("{'line':9,'caller':912}") << noCaller << noLine;
    QTest::newRow("not an object") << q("[9]") << noCaller << noLine;
    QTest::newRow("not json") << q("{'line':") << noCaller << noLine;
  }

  void activeLineChoice() {
    QFETCH(QByteArray, content);
    QFETCH(std::optional<QString>, caller);
    QFETCH(std::optional<qint64>, line);
    if (!content.isEmpty()) {
      QDir().mkpath(folder_);
      writeRaw(store().activeLinePath(), content);
    }
    const ActiveLineChoice choice = store().loadActiveLine();
    QCOMPARE(choice.caller, caller);
    QCOMPARE(choice.line, line);
  }

  // The file is compact JSON with line first; caller is written only when given.
  void saveActiveLineWritesOnlyWhatIsChosen() {
    store().saveActiveLine(9, std::nullopt);
    QCOMPARE(readRaw(store().activeLinePath()), q("{'line':9}"));
    store().saveActiveLine(7, QStringLiteral("+982191001234"));
    QCOMPARE(readRaw(store().activeLinePath()), q("{'line':7,'caller':'+982191001234'}"));
    QCOMPARE(store().loadActiveLine(), (ActiveLineChoice{QStringLiteral("+982191001234"), 7}));
  }

  // clear() with neither file present must not throw; afterwards both files are gone and both
  // loads return empty results.
  void clearRemovesBothFiles() {
    store().clear();  // neither file: no error
    store().save({QStringLiteral("s"), QStringLiteral("t"), std::nullopt});
    store().saveActiveLine(7, std::nullopt);
    store().clear();
    QVERIFY(!QFile::exists(store().sessionPath()));
    QVERIFY(!QFile::exists(store().activeLinePath()));
    QVERIFY(!store().load());
    QCOMPARE(store().loadActiveLine(), ActiveLineChoice{});
  }
};

}  // namespace tavu

TAVU_TEST_GUILESS_MAIN(tavu::SessionStoreTest)
#include "session_store_test.moc"
