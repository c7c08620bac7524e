// The Persian data: the dictionary keeps every row and follows the writing conventions, and the
// pattern list is complete and valid.
#include "core/l10n/persian_dictionary.h"
#include "core/l10n/persian_patterns.h"
#include "core/l10n/translation.h"
#include "tests/suites/test_suite.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

class DictionaryTest : public QObject {
  Q_OBJECT

 private slots:
  void everyRowIsKept() {
    QSet<QString> seen;
    for (const auto &entry : tavu::persianDictionaryEntries()) {
      const QString key = QString::fromUtf16(entry.english);
      QVERIFY2(!seen.contains(key), qPrintable(u"repeated key: "_qs + key));
      seen.insert(key);
    }
    QCOMPARE(tavu::persianDictionary().size(), qsizetype(seen.size()));
  }

  void valuesFollowTheWritingConventions() {
    // A value is Persian text: Persian comma and question mark, the ending of its key, no stray
    // Latin letters or ASCII digits (the dialling code *97 and "QR" are the two kept forms), and
    // the verb prefix and plural suffix joined by a zero-width non-joiner, never by a blank.
    static const QRegularExpression detachedPrefix(u"(^|\\s)(می|نمی)\\s"_qs);
    static const QRegularExpression detachedSuffix(u"\\s(ها|های|هایی)(\\s|$|[.،…])"_qs);
    static const QRegularExpression latinLetter(QStringLiteral("[A-Za-z]"));
    static const QRegularExpression asciiDigit(QStringLiteral("[0-9]"));
    for (const auto &entry : tavu::persianDictionaryEntries()) {
      const QString key = QString::fromUtf16(entry.english);
      const QString value = QString::fromUtf16(entry.persian);
      const QByteArray where = key.toUtf8();
      QVERIFY2(!value.isEmpty(), where);
      QVERIFY2(value.trimmed() == value, where);
      QVERIFY2(!value.contains(u',') && !value.contains(u'?'), where);
      QVERIFY2(key.endsWith(u'?') == value.endsWith(u'؟'), where);
      QVERIFY2(key.endsWith(u'.') == value.endsWith(u'.'), where);
      QVERIFY2(key.endsWith(u'…') == value.endsWith(u'…'), where);
      QVERIFY2(!detachedPrefix.match(value).hasMatch(), where);
      QVERIFY2(!detachedSuffix.match(value).hasMatch(), where);
      QString rest = value;
      rest.remove(QStringLiteral("*97")).remove(QStringLiteral("QR"));
      QVERIFY2(!latinLetter.match(rest).hasMatch(), where);
      QVERIFY2(!asciiDigit.match(rest).hasMatch(), where);
    }
  }

  void patternsAreValidAndInOrder() {
    const auto &sources = tavu::persianPatternSources();
    QCOMPARE(sources.size(), qsizetype(25));
    for (const auto &source : sources) {
      const QString expression = QString::fromUtf16(source.expression);
      QVERIFY2(expression.startsWith(u'^') && expression.endsWith(u'$'), qPrintable(expression));
      const QRegularExpression compiled = tavu::compileEcmaPattern(expression);
      QVERIFY2(compiled.isValid(), qPrintable(expression));
      for (const auto &piece : source.replacement) {
        QVERIFY2(piece.group <= compiled.captureCount(), qPrintable(expression));
      }
    }
  }

  void keysStartingWithCallKeepTheirValues_data() {
    QTest::addColumn<QString>("key");
    for (const auto &entry : tavu::persianDictionaryEntries()) {
      const QString key = QString::fromUtf16(entry.english);
      if (key.startsWith(QStringLiteral("Call "))) QTest::newRow(qPrintable(key)) << key;
    }
  }
  void keysStartingWithCallKeepTheirValues() {
    QFETCH(QString, key);
    QCOMPARE(tavu::translate(key, tavu::AppLanguage::fa), tavu::persianDictionary().value(key));
  }
};

TAVU_TEST_GUILESS_MAIN(DictionaryTest)
#include "dictionary_test.moc"
