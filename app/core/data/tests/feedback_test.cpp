// Reading the server's feedback answer: absent and null keys, wrong types, elements that are no
// objects, and the count of new recordings.

#include "core/api/json_type_error.h"
#include "core/data/feedback.h"
#include "tests/suites/test_suite.h"

#include <QTest>

using namespace tavu;

namespace {

// Lets the raw-string answers below go straight from a C string literal to a Json value.
Json parse(const char *text) { return Json::parse(text); }

}  // namespace

class FeedbackTest : public QObject {
  Q_OBJECT

 private slots:
  void readsAWholeAnswer() {
    // The first recording fills every field. The second holds only id and status, so it shows what
    // each absent field reads as.
    const FeedbackData data = FeedbackData::fromJson(parse(R"({
      "recordings": [
        {"id": "fb-1", "boxId": "b1", "boxName": "Sales", "flowName": "Main menu", "createdAt": 1765060000.9,
         "duration": 4.7, "status": "new", "listenedBy": [{"name": "Mina", "at": 1765000500}, {}]},
        {"id": "fb-2", "status": "read"}
      ],
      "boxes": [{"id": "b1", "name": "Sales"}, {}]
    })"));
    QCOMPARE(data.recordings.size(), 2);
    const FeedbackItem &first = data.recordings.at(0);
    QCOMPARE(first.id, QStringLiteral("fb-1"));
    QCOMPARE(first.boxId, QStringLiteral("b1"));
    QCOMPARE(first.boxName, QStringLiteral("Sales"));
    QCOMPARE(first.flowName, QStringLiteral("Main menu"));
    // The .9 of createdAt is dropped: the expected time is the whole second, in local time.
    QCOMPARE(first.createdAt, QDateTime::fromSecsSinceEpoch(1765060000).toLocalTime());
    // A duration of 4.7 reads as 4.
    QCOMPARE(first.duration, 4);
    QVERIFY(first.isNew);
    // The empty listener object does not fail; it reads as epoch 0 and an empty name.
    QCOMPARE(first.listenedBy,
             (QList<ListenedBy>{{QDateTime::fromSecsSinceEpoch(1765000500).toLocalTime(), "Mina"},
                                {QDateTime::fromSecsSinceEpoch(0).toLocalTime(), ""}}));
    const FeedbackItem &second = data.recordings.at(1);
    QCOMPARE(second.boxName, QString());
    // An absent createdAt reads as epoch 0 in local time, not as an invalid date.
    QCOMPARE(second.createdAt, QDateTime::fromSecsSinceEpoch(0).toLocalTime());
    QCOMPARE(second.duration, 0);
    QVERIFY(!second.isNew);
    QVERIFY(second.listenedBy.isEmpty());
    // The empty box object also reads as an empty id and name rather than failing.
    QCOMPARE(data.boxes, (QList<FeedbackBox>{{"b1", "Sales"}, {"", ""}}));
    // Only fb-1 has status "new", so exactly one recording is unread.
    QCOMPARE(unreadFeedbackCount(data), 1);
  }

  // Each row gives the answer and the expected recording and box counts; none holds a "new"
  // status, so every row expects an unread count of 0.
  void absentAndNullReadAsNone_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<int>("recordings");
    QTest::addColumn<int>("boxes");
    QTest::newRow("empty object") << "{}" << 0 << 0;
    QTest::newRow("nulls") << R"({"recordings": null, "boxes": null})" << 0 << 0;
    QTest::newRow("no boxes") << R"({"recordings": [{"id": "x"}]})" << 1 << 0;
    QTest::newRow("null fields of a recording")
        << R"({"recordings": [{"id": "x", "boxId": null, "createdAt": null, "duration": null, "status": null,
              "listenedBy": null}]})" << 1 << 0;
    // Unlike a numeric id, box name, duration or time, which throw in the rows below, a status of
    // another type only reads as not new.
    QTest::newRow("a status of another type is not new") << R"({"recordings": [{"id": "x", "status": 1}]})" << 1 << 0;
  }
  void absentAndNullReadAsNone() {
    QFETCH(QString, json);
    QFETCH(int, recordings);
    QFETCH(int, boxes);
    const FeedbackData data = FeedbackData::fromJson(Json::parse(json.toStdString()));
    QCOMPARE(data.recordings.size(), recordings);
    QCOMPARE(data.boxes.size(), boxes);
    QCOMPARE(unreadFeedbackCount(data), 0);
  }

  // Every row is well-formed JSON with one wrong shape, and must throw JsonTypeError.
  void malformedAnswersFail_data() {
    QTest::addColumn<QString>("json");
    QTest::newRow("not an object") << "[]";
    QTest::newRow("recordings not a list") << R"({"recordings": {}})";
    // One bad element fails the whole answer, even after a good one.
    QTest::newRow("a recording that is no object") << R"({"recordings": [{"id": "a"}, "b"]})";
    // The id is the one field a recording cannot go without.
    QTest::newRow("a recording without id") << R"({"recordings": [{"boxId": "b1"}]})";
    QTest::newRow("a numeric id") << R"({"recordings": [{"id": 7}]})";
    QTest::newRow("a text duration") << R"({"recordings": [{"id": "a", "duration": "4"}]})";
    QTest::newRow("a text time") << R"({"recordings": [{"id": "a", "createdAt": "1765060000"}]})";
    QTest::newRow("a numeric box name") << R"({"recordings": [{"id": "a", "boxName": 3}]})";
    QTest::newRow("listeners not a list") << R"({"recordings": [{"id": "a", "listenedBy": {}}]})";
    QTest::newRow("a listener that is no object") << R"({"recordings": [{"id": "a", "listenedBy": ["Mina"]}]})";
    QTest::newRow("a listener's text time") << R"({"recordings": [{"id": "a", "listenedBy": [{"at": "now"}]}]})";
    QTest::newRow("boxes not a list") << R"({"boxes": "b1"})";
    QTest::newRow("a box that is no object") << R"({"boxes": [{"id": "b1", "name": "Sales"}, "b2"]})";
    QTest::newRow("a box that is a list") << R"({"boxes": [["b1", "Sales"]]})";
    QTest::newRow("a numeric box id") << R"({"boxes": [{"id": 1, "name": "Sales"}]})";
  }
  void malformedAnswersFail() {
    QFETCH(QString, json);
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, FeedbackData::fromJson(Json::parse(json.toStdString())));
  }
};

TAVU_TEST_GUILESS_MAIN(FeedbackTest)
#include "feedback_test.moc"
