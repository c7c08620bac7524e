#pragma once
// What the app's text label (Tavu.L10n `Text`) shows: the text through tavu::tr, and the runs of
// Persian digits set in the Persian digit font. User data passes through the label as well, so
// the label never interprets markup: the only markup it produces is its own font spans around
// escaped text.

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tavu {

struct TextRun {
  QString text;
  bool isDigits = false;
  friend bool operator==(const TextRun &, const TextRun &) = default;
};

// The maximal runs of Persian digits (U+06F0..U+06F9) and the text between them, in order;
// empty for an empty text.
QList<TextRun> splitDigitRuns(const QString &text);

bool hasPersianDigits(const QString &text);

// The font of the digit runs: "YekanBakh" at the label's effective weight (its own, else the
// surrounding default's, else 400) and width 100.
struct DigitRunFont {
  QString family;
  int weight = 400;
  int width = 100;
  friend bool operator==(const DigitRunFont &, const DigitRunFont &) = default;
};
DigitRunFont digitRunFont(std::optional<int> labelWeight, std::optional<int> defaultWeight);

// Styled text for the label: every run escaped, every digit run inside a font span of the digit
// family; line breaks kept as line breaks, runs of blanks kept as they are.
QString digitRunMarkup(const QString &shown);

// The label's helpers as seen from QML.
class L10n : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // Changes when the language or the digit mode changes, so bindings that pass it along re-run.
  Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
  Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY revisionChanged)
  Q_PROPERTY(bool keypadPersian READ keypadPersian NOTIFY revisionChanged)

 public:
  explicit L10n(QObject *parent = nullptr);

  int revision() const { return revision_; }
  bool rightToLeft() const;
  bool keypadPersian() const;

  // `revision` is only read so that a binding re-runs when the language changes.
  Q_INVOKABLE QString tr(const QString &text, int revision = 0) const;
  Q_INVOKABLE bool hasPersianDigits(const QString &text) const;
  Q_INVOKABLE QString digitMarkup(const QString &shown) const;
  Q_INVOKABLE QString toLatinDigits(const QString &text) const;
  Q_INVOKABLE QString toPersianDigits(const QString &text) const;

 signals:
  void revisionChanged();

 private:
  int revision_ = 0;
};

}  // namespace tavu
