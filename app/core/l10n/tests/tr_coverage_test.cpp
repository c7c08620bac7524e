// Every English text the app's sources hand to the translation is one the Persian UI can show:
// a dictionary key, a text the patterns translate, or one of the few allowed to stay as they are.
// The texts are those given to tavu::tr and those marked with tavu::uiText (handed on as they are
// and translated where they show: view-models' texts, form errors, failures' messages).
// Also: no bare `tr(` call in C++ (that is Qt's QObject::tr; declarations of ours are fine) and no
// qsTr in QML.
#include "core/l10n/translation.h"
#include "tests/suites/test_suite.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// Texts that are the same in both languages: a name, and the sample values of the connect
// screen's server and code fields.
const QSet<QString> kAllowed = {
    QStringLiteral("QR"),
    QStringLiteral("pbx.example.com"),
    QStringLiteral("XXXX-XXXX-XXXX-XXXX"),
};

struct Literal {
  QString file;
  int line = 0;
  QString text;
};

QString unescape(const QString &text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text.at(i) != u'\\' || i + 1 >= text.size()) {
      out += text.at(i);
      continue;
    }
    const QChar next = text.at(++i);
    if (next == u'n') out += u'\n';
    else if (next == u't') out += u'\t';
    else if (next == u'u' && i + 4 < text.size()) {
      out += QChar(char16_t(text.mid(i + 1, 4).toUShort(nullptr, 16)));
      i += 4;
    } else out += next;
  }
  return out;
}

QList<Literal> scan(const QString &root, QStringList *bareTr) {
  static const QRegularExpression cppCall(
      QString::fromUtf8(R"re(tavu::(?:tr|uiText)\(\s*(?:QStringLiteral\(\s*|QString::fromUtf8\(\s*)?u?"((?:[^"\\]|\\.)*)")re"));
  static const QRegularExpression qmlCall(QString::fromUtf8(R"re(L10n\.tr\(\s*"((?:[^"\\]|\\.)*)")re"));
  static const QRegularExpression qmlLabel(QString::fromUtf8(R"re(\blabel:\s*"((?:[^"\\]|\\.)*)")re"));
  static const QRegularExpression bareCpp(QString::fromUtf8(R"re((?<![\w:.>])(?<!QString )tr\()re"));
  static const QRegularExpression qsTr(QString::fromUtf8(R"re(\bqsTr(?:Id)?\()re"));
  QList<Literal> found;
  QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.qml")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (path.contains(QStringLiteral("/tests/"))) continue;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    const bool qml = path.endsWith(QStringLiteral(".qml"));
    for (int n = 0; n < lines.size(); ++n) {
      const QString &line = lines.at(n);
      if (line.trimmed().startsWith(QStringLiteral("//"))) continue;
      const QString where = QStringLiteral("%1:%2").arg(QDir(root).relativeFilePath(path)).arg(n + 1);
      for (const QRegularExpression *re : qml ? QList{&qmlCall, &qmlLabel} : QList{&cppCall}) {
        auto matches = re->globalMatch(line);
        while (matches.hasNext()) found.append({where, n + 1, unescape(matches.next().captured(1))});
      }
      if (!qml && bareCpp.match(line).hasMatch()) bareTr->append(where);
      if (qml && qsTr.match(line).hasMatch()) bareTr->append(where);
    }
  }
  return found;
}

// Translated, or (a text with %1 ... filled in later) translated once its places hold a number.
bool hasPersianForm(const QString &text) {
  if (tavu::translate(text, tavu::AppLanguage::fa) != text) return true;
  static const QRegularExpression place(QStringLiteral("%\\d"));
  if (!text.contains(place)) return false;
  const QString filled = QString(text).replace(place, QStringLiteral("7"));
  return tavu::translate(filled, tavu::AppLanguage::fa) != filled;
}

}  // namespace

class TrCoverageTest : public QObject {
  Q_OBJECT

 private slots:
  void everyTextHasAPersianForm() {
    const QString root = qEnvironmentVariable("TAVU_SOURCE_DIR") + QStringLiteral("/app");
    QVERIFY2(QDir(root).exists(), qPrintable(root));
    QStringList bare;
    const QList<Literal> literals = scan(root, &bare);
    QStringList missing;
    for (const Literal &literal : literals) {
      if (literal.text.isEmpty() || kAllowed.contains(literal.text)) continue;
      if (!hasPersianForm(literal.text)) {
        missing.append(literal.file + QStringLiteral(": \"") + literal.text + u'"');
      }
    }
    QVERIFY2(missing.isEmpty(), qPrintable(u"texts without a Persian form:\n"_qs + missing.join(u'\n')));
    QVERIFY2(bare.isEmpty(), qPrintable(u"unqualified tr (Qt's own) or qsTr:\n"_qs + bare.join(u'\n')));
  }

  void theScannerFindsWhatItLooksFor() {
    // The scanner itself: a fixture tree with one known and one unknown text of each form.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("core/x")));
    QFile cpp(dir.filePath(QStringLiteral("core/x/a.cpp")));
    QVERIFY(cpp.open(QIODevice::WriteOnly));
    cpp.write("auto a = tavu::tr(QStringLiteral(\"Voicemail\"));\nauto b = tavu::tr(u\"Nope \\\"x\\\"\"_qs);\n"
              "auto c = tr(\"Qt's\");\n");
    cpp.close();
    QFile qml(dir.filePath(QStringLiteral("core/x/A.qml")));
    QVERIFY(qml.open(QIODevice::WriteOnly));
    qml.write("L.Text { label: \"Call back\" }\nL.Text { label: L10n.tr(\"Zzz\") }\nText { text: qsTr(\"q\") }\n");
    qml.close();
    QStringList bare;
    const QList<Literal> found = scan(dir.path(), &bare);
    QStringList texts;
    for (const Literal &l : found) texts.append(l.text);
    texts.sort();
    QCOMPARE(texts, (QStringList{u"Call back"_qs, u"Nope \"x\""_qs, u"Voicemail"_qs, u"Zzz"_qs}));
    QCOMPARE(bare.size(), 2);
  }

  void theScannerFindsMarkedTexts() {
    QTemporaryDir dir;
    QFile cpp(dir.filePath(QStringLiteral("b.cpp")));
    QVERIFY(cpp.open(QIODevice::WriteOnly));
    cpp.write("const QString kA = tavu::uiText(QStringLiteral(\"Registered\"));\n"
              "  return tavu::uiText(QStringLiteral(\"Tavu returned %1.\")).arg(status);\n"
              "// tavu::uiText(QStringLiteral(\"In a comment\"))\n");
    cpp.close();
    QStringList bare;
    QStringList texts;
    for (const Literal &l : scan(dir.path(), &bare)) texts.append(l.text);
    QCOMPARE(texts, (QStringList{u"Registered"_qs, u"Tavu returned %1."_qs}));
    QVERIFY(hasPersianForm(texts.at(1)));
    QVERIFY(!hasPersianForm(u"Tavu returned"_qs));
    QVERIFY(bare.isEmpty());
  }
};

TAVU_TEST_GUILESS_MAIN(TrCoverageTest)
#include "tr_coverage_test.moc"
