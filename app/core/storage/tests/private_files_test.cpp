// Every writer of a file kept for the user closes it to others: new files, and files and folders
// an older build left open.

#include "core/prefs/preference_file.h"
#include "core/session/session_store.h"
#include "core/storage/app_support.h"
#include "core/storage/private_files.h"
#include "platform/protect/key_file_protector.h"
#include "tests/suites/file_size_limit.h"
#include "tests/suites/test_suite.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace tavu {
namespace {

int modeOf(const QString &path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
  return int(st.st_mode & 0777);
}

QByteArray contentOf(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

SessionStore storeIn(const QString &folder, const QString &keys) {
  return SessionStore([folder] { return folder; }, std::make_shared<platform::KeyFileProtector>(keys.toStdString()));
}

}  // namespace

class PrivateFilesTest : public QObject {
  Q_OBJECT

 private slots:
  void everyWriterClosesItsFile_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("leftOpen");  // folder 0755 and file 0644 before the write
    for (const char *file : {"session.json", "active_line.json", "language.json", "sounds.json", "dial_history.json"}) {
      QTest::addRow("%s, new", file) << QString::fromLatin1(file) << false;
      QTest::addRow("%s, left open", file) << QString::fromLatin1(file) << true;
    }
  }
  void everyWriterClosesItsFile() {
    QFETCH(QString, file);
    QFETCH(bool, leftOpen);
    QTemporaryDir temp;
    // Two levels that do not exist yet, as on a first start.
    const QString folder = temp.path() + QStringLiteral("/Tavu/Tavu");
    const QString path = folder + QLatin1Char('/') + file;
    if (leftOpen) {
      QVERIFY(QDir().mkpath(folder));
      QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
      QFile old(path);
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("{}");
      old.close();
      QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
    }
    // Each area's own writer of that file.
    const QString keys = temp.path() + QStringLiteral("/keys");
    if (file == "session.json") {
      storeIn(folder, keys).save(SavedSession{QStringLiteral("https://pbx"), QStringLiteral("tok"), std::nullopt});
    } else if (file == "active_line.json") {
      storeIn(folder, keys).saveActiveLine(7, QStringLiteral("100"));
    } else if (file == "language.json") {
      QVERIFY(PreferenceFile(file, [folder] { return folder; }).merge({{"language", "fa"}}));
    } else if (file == "sounds.json") {
      QVERIFY(writeJsonFileAtomically(path, {{"ringtone", "soft"}}));
    } else {  // the dial history writes straight through writePrivateFile
      QVERIFY(writePrivateFile(path, "[\"100\"]"));
    }
    QCOMPARE(modeOf(path), 0600);
    QCOMPARE(modeOf(folder), 0700);
    if (!leftOpen) QCOMPARE(modeOf(temp.path() + QStringLiteral("/Tavu")), 0700);
    QVERIFY(QFileInfo(path).size() > 2);
    // Nothing is left beside it (the temporary file was renamed into place).
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{file});
  }

  // A write that cannot complete (a full disk) fails and leaves the previous file as it was, for
  // every writer; nothing is left beside it.
  void aWriteThatCannotCompleteKeepsThePreviousFile_data() { everyWriterClosesItsFile_data(); }
  void aWriteThatCannotCompleteKeepsThePreviousFile() {
    QFETCH(QString, file);
    QTemporaryDir temp;
    const QString folder = temp.path() + QStringLiteral("/Tavu");
    const QString path = folder + QLatin1Char('/') + file;
    const QString keys = temp.path() + QStringLiteral("/keys");
    const QByteArray previous = "{\"kept\": \"" + QByteArray(64, 'k') + "\"}";
    QVERIFY(makePrivateFolder(folder));
    // The protection key exists already: only the file itself meets the full disk.
    storeIn(temp.path() + QStringLiteral("/elsewhere"), keys).save(SavedSession{QStringLiteral("https://pbx"), QStringLiteral("t"), std::nullopt});
    QVERIFY(writePrivateFile(path, previous));

    bool written = true;
    {
      const testing::FileSizeLimit full(8);
      const QString big(200, QLatin1Char('9'));
      try {
        if (file == "session.json") {
          storeIn(folder, keys).save(SavedSession{QStringLiteral("https://pbx"), big, std::nullopt});
        } else if (file == "active_line.json") {
          storeIn(folder, keys).saveActiveLine(7, big);
        } else if (file == "language.json") {
          written = PreferenceFile(file, [folder] { return folder; }).merge({{"language", big.toStdString()}});
        } else if (file == "sounds.json") {
          written = writeJsonFileAtomically(path, {{"ringtone", big.toStdString()}});
        } else {
          written = writePrivateFile(path, big.toUtf8());
        }
      } catch (const StoreError &) {
        written = false;
      }
    }
    QVERIFY(!written);
    QCOMPARE(contentOf(path), previous);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{file});
  }

  // The user hears of unsaved changes once, not for every write that fails; a write that
  // succeeds again ends the streak.
  void unsavedChangesAreToldOnce() {
    QTemporaryDir temp;
    int told = 0;
    setUnsavedFileNotice([&told] { ++told; });
    const PreferenceFile language(QStringLiteral("language.json"), [&temp] { return temp.path(); });
    QVERIFY(language.merge({{"language", "en"}}));  // whatever failed before in this process is over
    {
      const testing::FileSizeLimit full(8);
      QVERIFY(!language.merge({{"language", "fa"}}));
      QVERIFY(!language.merge({{"digits", "latin"}}));
      QVERIFY(!writeJsonFileAtomically(temp.path() + QStringLiteral("/sounds.json"), {{"ringtone", "soft"}}));
    }
    QCOMPARE(told, 1);
    QVERIFY(language.merge({{"language", "fa"}}));
    {
      const testing::FileSizeLimit full(8);
      QVERIFY(!language.merge({{"digits", "latin"}}));
    }
    QCOMPARE(told, 2);
    setUnsavedFileNotice({});
  }

  void aFolderThatCannotBeMadeFailsTheWrite() {
    QTemporaryDir temp;
    const QString notAFolder = temp.path() + QStringLiteral("/file");
    QFile blocker(notAFolder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString error;
    QVERIFY(!writePrivateFile(notAFolder + QStringLiteral("/session.json"), "{}", &error));
    QVERIFY(!error.isEmpty());
    QVERIFY_THROWS_EXCEPTION(StoreError, storeIn(notAFolder, temp.path() + QStringLiteral("/keys")).saveActiveLine(1, std::nullopt));
  }
};

}  // namespace tavu

TAVU_TEST_GUILESS_MAIN(tavu::PrivateFilesTest)
#include "private_files_test.moc"
