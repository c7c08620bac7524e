// The preference file: what reads as empty, merges that keep other keys, atomic replacement.
#include "core/prefs/preference_file.h"
#include "tests/suites/test_suite.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QFloat16>  // QCOMPARE weighs a json value against every overload, qfloat16 too
#include <QTest>

using Json = nlohmann::ordered_json;

namespace {

// Writes the bytes as they stand, without PreferenceFile, so a test can plant content the class
// would never write. A failed open fails the test.
void writeRaw(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// An absent or unreadable file reads as empty bytes, so a comparison fails instead of the test
// stopping.
QByteArray readRaw(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

}  // namespace

class PreferenceFileTest : public QObject {
  Q_OBJECT

 private:
  // One temporary folder serves the whole run. init removes the file before each test, so no test
  // sees another's writes.
  QTemporaryDir dir_;
  std::unique_ptr<tavu::PreferenceFile> file_;
  QString path() const { return dir_.filePath(QStringLiteral("language.json")); }

 private slots:
  // Runs before every test and points a fresh PreferenceFile at the temporary folder through a
  // finder that returns it each time.
  void init() {
    QFile::remove(path());
    const QString folder = dir_.path();
    file_ = std::make_unique<tavu::PreferenceFile>(QStringLiteral("language.json"),
                                                   [folder]() -> std::optional<QString> { return folder; });
  }

  // Each row must read as an empty object: text that is no JSON, JSON that is not an object, or a
  // string holding bytes that are not valid UTF-8, which the parser rejects.
  void readsAsEmpty_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("not JSON") << QByteArray("language=fa");
    QTest::newRow("truncated") << QByteArray("{\"language\": \"fa\"");
    QTest::newRow("array") << QByteArray("[\"fa\"]");
    QTest::newRow("text") << QByteArray("\"fa\"");
    QTest::newRow("null") << QByteArray("null");
    QTest::newRow("invalid UTF-8") << QByteArray("{\"language\": \"\xff\xfe\"}");
  }
  void readsAsEmpty() {
    QFETCH(QByteArray, content);
    writeRaw(path(), content);
    QCOMPARE(file_->read(), Json::object());
  }

  // Covers three ways there is no file: nothing written yet, a finder that returns nothing (merge
  // then has no path and returns false), and a finder that throws.
  void missingFileOrFolder() {
    QCOMPARE(file_->read(), Json::object());
    tavu::PreferenceFile noFolder(QStringLiteral("language.json"), [] { return std::optional<QString>(); });
    QCOMPARE(noFolder.path(), std::optional<QString>());
    QCOMPARE(noFolder.read(), Json::object());
    QVERIFY(!noFolder.merge({{"language", "fa"}}));
    tavu::PreferenceFile throwing(QStringLiteral("language.json"),
                                  []() -> std::optional<QString> { throw std::runtime_error("no folder"); });
    QCOMPARE(throwing.read(), Json::object());
  }

  void mergeKeepsOtherKeysAndTheirValues() {
    // The kept values include a nested array and an integer at the top of the unsigned 64-bit
    // range. The exact byte comparison shows both come back unchanged and in their original key
    // order.
    writeRaw(path(), R"({"future":{"a":[1,2]},"big":18446744073709551615,"digits":"all"})");
    QVERIFY(file_->merge({{"digits", "prose"}}));
    QCOMPARE(QByteArray(readRaw(path())),
             QByteArray(R"({"future":{"a":[1,2]},"big":18446744073709551615,"digits":"prose"})"));
  }

  void quickChangesKeepEachOther() {
    QVERIFY(file_->merge({{"language", "fa"}}));
    QVERIFY(file_->merge({{"digits", "dates"}}));
    // This value needs more than 32 bits. The checks below show it is read back as an integer and
    // not as a floating-point number.
    QVERIFY(file_->merge({{"recentsSeenAt", 1734300000123}}));
    const Json saved = file_->read();
    QCOMPARE(saved.value("language", ""), std::string("fa"));
    QCOMPARE(saved.value("digits", ""), std::string("dates"));
    QVERIFY(saved["recentsSeenAt"].is_number_integer());
    QCOMPARE(saved["recentsSeenAt"].get<qint64>(), qint64(1734300000123));
  }

  void mergeIntoMalformedFileStartsAfresh() {
    writeRaw(path(), "{broken");
    QVERIFY(file_->merge({{"language", "fa"}}));
    QCOMPARE(file_->read(), (Json{{"language", "fa"}}));
  }

  void failedWriteIsSwallowed() {
    // Something that is no file stands where the file goes: the write fails and reports it.
    QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("language.json")));
    // The read finds no file and gives an empty object. writePrivateFile cannot put a file where
    // the folder stands, so merge returns false and nothing is saved.
    QVERIFY(!file_->merge({{"language", "en"}}));
    QCOMPARE(file_->read(), Json::object());
    // Removed here because init's QFile::remove does not delete a folder, and later tests must be
    // able to write the file.
    QVERIFY(QDir(dir_.path()).rmdir(QStringLiteral("language.json")));
  }

  void replaceWritesTheWholeObject() {
    writeRaw(path(), R"({"systemAccent":true,"other":1})");
    // Unlike merge, replace drops keys that are missing from the new object, so "other" is gone
    // afterwards.
    QVERIFY(file_->replace({{"systemAccent", false}}));
    QCOMPARE(readRaw(path()), QByteArray(R"({"systemAccent":false})"));
  }
};

TAVU_TEST_GUILESS_MAIN(PreferenceFileTest)
#include "preference_file_test.moc"
