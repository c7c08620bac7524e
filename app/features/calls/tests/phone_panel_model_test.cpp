// The phone panel's view-model on an engine of fake agents: a listed call gets its own call model,
// named from the directory and labelled with its line, whose requests reach that call on the
// engine; the next call gets a fresh model with the call's own name.
#include "features/calls/phone_panel_model.h"
#include "tests/suites/test_suite.h"

#include "phone_panel_fixture.h"

#include <QPointer>
#include <QTest>

namespace tavu {

using namespace tavu::testing;

class PhonePanelModelTest : public QObject {
  Q_OBJECT

 private slots:
  void aCallsRequestsReachItOnTheEngine() {
    const PhoneSession session = twoLineSession();
    PhonePanelSetup setup;
    setup.session = session;
    setup.directory = DirectoryResult{true, {{QStringLiteral("1003"), QStringLiteral("sara"), QStringLiteral("Sara Ahmadi")}}};
    PhonePanelRun run(session.accounts, setup);
    PhonePanelModel panel;
    panel.attach(*run.container);
    QCOMPARE(panel.faceKey(), QStringLiteral("dialpad"));

    FakeUserAgent *second = run.agents.agent(1);
    auto call = second->incoming(QStringLiteral("in-1"), QStringLiteral("1003"));
    QTRY_COMPARE(panel.faceKey(), QStringLiteral("call:in-1"));
    QPointer<CallViewModel> model = panel.callModel();
    QVERIFY(model);
    QTRY_COMPARE(model->name(), QStringLiteral("Sara Ahmadi"));
    QCOMPARE(model->statusLine(), QStringLiteral("Incoming call · 1002"));  // two lines: the call's line

    model->answer();
    second->callEvent(call, sipua::CallState::Confirmed);
    QTRY_VERIFY(model->togglesEnabled());
    model->toggleMute();
    model->toggleHold();
    model->pressKey(QStringLiteral("1"));
    model->transfer(QStringLiteral(" 1004 "));
    model->hangup();
    QCOMPARE(call->ops, (QStringList{QStringLiteral("answer audio"), QStringLiteral("mute"), QStringLiteral("hold"),
                                     QStringLiteral("dtmf 1"), QStringLiteral("refer sip:1004@pbx.example.test"),
                                     QStringLiteral("hangup")}));

    run.end(second, call);
    QTRY_VERIFY(panel.ended());
    panel.dismiss();
    QTRY_COMPARE(panel.faceKey(), QStringLiteral("dialpad"));
    QVERIFY(!panel.callModel());

    auto next = second->incoming(QStringLiteral("in-2"), QStringLiteral("09121234567"));
    QTRY_COMPARE(panel.faceKey(), QStringLiteral("call:in-2"));
    QVERIFY(panel.callModel());
    QVERIFY(!model);  // the first call's model is gone: a fresh one per call
    QCOMPARE(panel.callModel()->name(), QStringLiteral("09121234567"));  // no colleague: the call's own
    QVERIFY(panel.callModel()->tones().isEmpty());
  }
};

}  // namespace tavu

TAVU_TEST_GUILESS_MAIN(tavu::PhonePanelModelTest)
#include "phone_panel_model_test.moc"
