#include "core/api/server_address.h"
#include "core/api/tavu_api_exception.h"
#include "features/onboarding/connect_form.h"
#include "features/onboarding/invisible_characters.h"
#include "tests/suites/test_suite.h"

#include <QSignalSpy>
#include <QTest>

#include <qcoro/qcorosignal.h>

using namespace tavu;

namespace {

// Lets a test hold a sign-in open and decide how it ends.
class Gate : public QObject {
  Q_OBJECT
 public:
  void open() { emit opened(); }
 signals:
  void opened();
};

struct Recorder {
  QStringList calls;
  QString clipboard;
  std::function<void()> outcome = [] {};  // throws to fail the sign-in
  Gate *gate = nullptr;                   // when set, the sign-in waits for it

  ConnectActions actions() {
    ConnectActions a;
    a.signInWithCode = [this](QString server, QString code) -> QCoro::Task<void> {
      calls.append(QStringLiteral("code [%1] [%2]").arg(server, code));
      if (gate) co_await qCoro(gate, &Gate::opened);
      outcome();
    };
    a.signInWithPassword = [this](QString server, QString user, QString password) -> QCoro::Task<void> {
      calls.append(QStringLiteral("password [%1] [%2] [%3]").arg(server, user, password));
      if (gate) co_await qCoro(gate, &Gate::opened);
      outcome();
    };
    a.clipboardText = [this] { return clipboard; };
    return a;
  }
};

}  // namespace

class ConnectFormTest : public QObject {
  Q_OBJECT
 private slots:
  void typedLinkFillsFieldsWithoutConnecting() {
    Recorder r;
    ConnectForm form(r.actions());
    form.submit();  // empty server: sets an error that the typed link must leave alone
    form.codeEdited(QStringLiteral("  tavu://provision?server=pbx.example.com&code=AB%2DCD  "));
    QCOMPARE(form.server(), QStringLiteral("pbx.example.com"));
    QCOMPARE(form.code(), QStringLiteral("AB-CD"));
    QCOMPARE(form.error(), QStringLiteral("Enter your Tavu server address."));
    QVERIFY(r.calls.isEmpty());

    form.codeEdited(QStringLiteral("tavu://provision?server=x"));  // no code: not a link
    QCOMPARE(form.code(), QStringLiteral("tavu://provision?server=x"));
    QCOMPARE(form.server(), QStringLiteral("pbx.example.com"));
  }

  // A link typed key by key is complete (with an empty code) as soon as "&code" stands; taking it
  // then would empty the field and leave the "=" and the code that follow in the code. The field
  // takes the link once it carries a code, and the keys typed after that extend the code.
  void linkTypedKeyByKey() {
    Recorder r;
    ConnectForm form(r.actions());
    const QString link = QStringLiteral("tavu://provision?server=pbx.example.com&code=AB-CD");
    for (const QChar key : link) form.codeEdited(form.code() + key);  // the field shows the form's code
    QCOMPARE(form.server(), QStringLiteral("pbx.example.com"));
    QCOMPARE(form.code(), QStringLiteral("AB-CD"));
  }

  void pastedLinkConnectsAtOnce() {
    Recorder r;
    r.clipboard = QStringLiteral("tavu://provision?server=https%3A%2F%2Fpbx.example.com&code=1234-5678");
    ConnectForm form(r.actions());
    QCoro::waitFor(form.pasteLinkAndWait());
    QCOMPARE(r.calls, QStringList{"code [https://pbx.example.com] [1234-5678]"});
    QCOMPARE(form.error(), QString());
    QVERIFY(!form.busy());
  }

  // A scanned link replaces what was typed, clears the error and connects at once; while a
  // sign-in runs it is ignored.
  void scannedLinkConnectsAtOnce() {
    Recorder r;
    Gate gate;
    ConnectForm form(r.actions());
    form.setCode(QStringLiteral("typed"));
    form.submit();
    QCOMPARE(form.error(), QStringLiteral("Enter your Tavu server address."));
    r.gate = &gate;
    form.useScannedLink(QStringLiteral("pbx.example.com"), QStringLiteral("1234-5678"));
    QCOMPARE(form.code(), QStringLiteral("1234-5678"));
    QCOMPARE(form.error(), QString());
    QVERIFY(form.busy());
    form.useScannedLink(QStringLiteral("other.example.com"), QStringLiteral("9999"));
    gate.open();
    QTRY_VERIFY(!form.busy());
    QCOMPARE(r.calls, QStringList{"code [pbx.example.com] [1234-5678]"});
    QCOMPARE(form.server(), QStringLiteral("pbx.example.com"));
  }

  void clipboardWithoutLink() {
    Recorder r;
    r.clipboard = QStringLiteral("hello");
    ConnectForm form(r.actions());
    form.setServer(QStringLiteral("kept"));
    QCoro::waitFor(form.pasteLinkAndWait());
    QCOMPARE(form.error(), QStringLiteral("The clipboard has no Tavu connection link."));
    QCOMPARE(form.server(), QStringLiteral("kept"));
    QVERIFY(r.calls.isEmpty());
  }

  void submitOutcomes_data() {
    QTest::addColumn<int>("failure");  // 0 none, 1 API error, 2 unreadable address
    QTest::addColumn<QString>("error");
    QTest::newRow("success") << 0 << QString();
    QTest::newRow("server's message") << 1 << QStringLiteral("This connection code has expired.");
    QTest::newRow("unreadable address") << 2 << QStringLiteral("That server address is not valid.");
  }
  void submitOutcomes() {
    QFETCH(int, failure);
    QFETCH(QString, error);
    Recorder r;
    r.outcome = [failure] {
      if (failure == 1) throw TavuApiException(QStringLiteral("This connection code has expired."), 400);
      if (failure == 2) throw ServerAddressError("bad");
    };
    ConnectForm form(r.actions());
    QSignalSpy busy(&form, &ConnectForm::busyChanged);
    form.setServer(QStringLiteral("  pbx  "));
    form.setCode(QStringLiteral(" 1234 "));
    QCoro::waitFor(form.submitAndWait());
    QCOMPARE(r.calls, QStringList{"code [pbx] [1234]"});
    QCOMPARE(form.error(), error);
    QCOMPARE(busy.count(), 2);  // on, then off
    QVERIFY(!form.busy());
  }

  void blankServerSendsNothing() {
    Recorder r;
    ConnectForm form(r.actions());
    form.setServer(QStringLiteral("   "));
    QCoro::waitFor(form.submitAndWait());
    QCOMPARE(form.error(), QStringLiteral("Enter your Tavu server address."));
    QVERIFY(!form.busy());
    QVERIFY(r.calls.isEmpty());
  }

  void passwordKeepsItsBlanks() {
    Recorder r;
    ConnectForm form(r.actions());
    form.selectMode(ConnectForm::Mode::Password);
    form.setServer(QStringLiteral(" pbx "));
    form.setUsername(QStringLiteral(" sara "));
    form.setPassword(QStringLiteral(" s3cret "));
    QCoro::waitFor(form.submitAndWait());
    QCOMPARE(r.calls, QStringList{"password [pbx] [sara] [ s3cret ]"});
  }

  void oneSignInAtATime() {
    Recorder r;
    Gate gate;
    r.gate = &gate;
    ConnectForm form(r.actions());
    form.setServer(QStringLiteral("pbx"));
    form.submit();
    QVERIFY(form.busy());
    form.submit();
    form.selectMode(ConnectForm::Mode::Password);  // tabs do not react while busy
    r.clipboard = QStringLiteral("tavu://provision?server=a&code=b");
    form.pasteLink();
    QCOMPARE(r.calls.size(), 1);
    QCOMPARE(form.mode(), ConnectForm::Mode::Code);
    QCOMPARE(form.server(), QStringLiteral("pbx"));
    gate.open();
    QTRY_VERIFY(!form.busy());
  }

  void modeSwitchClearsErrorAndKeepsTexts() {
    Recorder r;
    ConnectForm form(r.actions());
    form.setCode(QStringLiteral("1234"));
    form.submit();
    QVERIFY(!form.error().isEmpty());
    form.selectMode(ConnectForm::Mode::Password);
    QCOMPARE(form.error(), QString());
    form.selectMode(ConnectForm::Mode::Code);
    QCOMPARE(form.code(), QStringLiteral("1234"));
  }

  void lateAnswerAfterTheScreenIsGone() {
    Recorder r;
    Gate gate;
    r.gate = &gate;
    r.outcome = [] { throw TavuApiException(QStringLiteral("late")); };
    auto *form = new ConnectForm(r.actions());
    form->setServer(QStringLiteral("pbx"));
    form->submit();
    delete form;
    gate.open();  // must not touch the deleted form
    QCoreApplication::processEvents();
    QCOMPARE(r.calls.size(), 1);
  }

  void invisibleCharactersRemoved_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clean");
    QTest::newRow("right-to-left override") << u"\u202eRK5J-44BV"_qs << u"RK5J-44BV"_qs;
    QTest::newRow("embeddings and pop") << u"\u202aRK5J\u202b-\u202c44BV\u202d"_qs << u"RK5J-44BV"_qs;
    QTest::newRow("isolates") << u"\u2066pbx\u2067.example\u2068.com\u2069"_qs << u"pbx.example.com"_qs;
    QTest::newRow("zero width and marks") << u"\u200bRK\u200c5J\u200d-\u200e44\u200fBV"_qs << u"RK5J-44BV"_qs;
    QTest::newRow("byte-order mark") << u"\ufeffpbx.example.com"_qs << u"pbx.example.com"_qs;
    QTest::newRow("Arabic letter mark") << u"\u061c1234"_qs << u"1234"_qs;
    // Neighbours of the ranges, blanks and Persian text are not invisible format characters.
    QTest::newRow("neighbours kept") << u"\u200a\u2010\u2029\u202f\u2065\u206a"_qs << u"\u200a\u2010\u2029\u202f\u2065\u206a"_qs;
    QTest::newRow("Persian and blanks kept") << u" کد ۱۲۳۴ "_qs << u" کد ۱۲۳۴ "_qs;
    QTest::newRow("empty") << QString() << QString();
  }
  void invisibleCharactersRemoved() {
    QFETCH(QString, text);
    QFETCH(QString, clean);
    QCOMPARE(withoutInvisibleCharacters(text), clean);
  }

  // Typed, pasted into a field, or carried by a link: the sign-in gets the code and server as
  // they look.
  void invisibleCharactersNeverReachTheSignIn_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("typed into the fields") << "typed";
    QTest::newRow("link typed into the code field") << "typed link";
    QTest::newRow("link pasted with the button") << "pasted link";
  }
  void invisibleCharactersNeverReachTheSignIn() {
    QFETCH(QString, how);
    Recorder r;
    ConnectForm form(r.actions());
    const QString link = u"\u200btavu://provision?server=pbx%E2%80%8B.example.com&code=%E2%80%AERK5J-44BV\u2069"_qs;
    if (how == "typed") {
      form.setServer(u"\ufeffpbx.example.com\u200e"_qs);
      form.codeEdited(u"\u202eRK5J-44BV"_qs);
      QCoro::waitFor(form.submitAndWait());
    } else if (how == "typed link") {
      form.codeEdited(link);
      QCoro::waitFor(form.submitAndWait());
    } else {
      r.clipboard = link;
      QCoro::waitFor(form.pasteLinkAndWait());
    }
    QCOMPARE(r.calls, QStringList{"code [pbx.example.com] [RK5J-44BV]"});
    QCOMPARE(form.server(), QStringLiteral("pbx.example.com"));
    QCOMPARE(form.code(), QStringLiteral("RK5J-44BV"));
  }

  // A field that shows a removed character hears a change even when the clean text is what the
  // form already held, so it shows the clean text again.
  void fieldReadsTheCleanTextAgain() {
    Recorder r;
    ConnectForm form(r.actions());
    form.setCode(QStringLiteral("RK5J-44BV"));
    QSignalSpy code(&form, &ConnectForm::codeChanged);
    form.codeEdited(u"\u202eRK5J-44BV"_qs);
    QCOMPARE(code.count(), 1);
    QCOMPARE(form.code(), QStringLiteral("RK5J-44BV"));
    form.codeEdited(QStringLiteral("RK5J-44BV"));
    QCOMPARE(code.count(), 1);
  }
};

TAVU_TEST_GUILESS_MAIN(ConnectFormTest)
#include "connect_form_test.moc"
