// Who the people picker offers: the directory in its order without the user and without anyone
// the user has a direct conversation with (a group does not count), one row per username.

#include "features/chat/people_picker_model.h"
#include "tests/suites/test_suite.h"

#include <QTest>

using namespace tavu;

namespace {

Colleague colleague(const char *username, const char *name = "") {
  Colleague c;
  c.username = QString::fromUtf8(username);
  c.displayName = QString::fromUtf8(name);
  return c;
}

ChatConversation conversation(bool direct, const QStringList &others) {
  ChatConversation c;
  c.direct = direct;
  for (const QString &username : others) c.participants.append({username, username});
  return c;
}

QStringList usernames(const QList<Colleague> &people) {
  QStringList out;
  for (const Colleague &c : people) out << c.username;
  return out;
}

}  // namespace

class PeoplePickerTest : public QObject {
  Q_OBJECT

 private slots:
  void candidatesLeaveOutTheUserAndDirectPartners() {
    const QList<Colleague> directory{colleague("sara"), colleague("Reza"), colleague("mina"), colleague("ali"),
                                     colleague("MINA", "Mina R.")};
    const QList<ChatConversation> conversations{conversation(true, {"reza"}), conversation(false, {"ali", "mina"})};
    const QList<Colleague> offered = pickableColleagues(directory, conversations, QStringLiteral("SARA"));
    // A later entry of the same username replaces the earlier one in its place.
    QCOMPARE(usernames(offered), (QStringList{"MINA", "ali"}));
    QCOMPARE(offered.first().displayName, QStringLiteral("Mina R."));
  }

  void everyoneTakenLeavesNobody() {
    const QList<Colleague> directory{colleague("reza"), colleague("mina")};
    const QList<ChatConversation> conversations{conversation(true, {"Reza"}), conversation(true, {"mina"})};
    QVERIFY(pickableColleagues(directory, conversations, QStringLiteral("sara")).isEmpty());
  }
};

TAVU_TEST_GUILESS_MAIN(PeoplePickerTest)
#include "people_picker_test.moc"
