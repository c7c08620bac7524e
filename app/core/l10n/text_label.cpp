/*
 * Builds what the QML text label displays. The shown text is cut into runs of Persian digits and
 * other text; digit runs go inside a font span of the digit family, and every other run is
 * escaped. User text therefore never becomes markup, and only the label's own spans are rendered.
 * The L10n singleton exposes these helpers, translation and digit converters to QML. It raises its
 * revision whenever the display-language signal fires, so bindings that read the revision re-run.
 */
#include "core/l10n/text_label.h"

#include "core/l10n/language.h"
#include "core/l10n/translation.h"

#include <algorithm>

namespace tavu {
namespace {

// Extended Arabic-Indic digits only. ASCII and Arabic-Indic digits are not counted as Persian
// digits.
bool isPersianDigit(QChar c) { return c.unicode() >= 0x06F0 && c.unicode() <= 0x06F9; }

const QString kDigitFamily = QStringLiteral("YekanBakh");

// Escaped for styled text: markup characters as entities, line breaks as <br>, and every blank
// after the first of a run as a no-break space so that runs of blanks keep their width.
QString escapeRun(const QString &text) {
  // Walks the characters once: markup characters become entities and a line feed becomes <br>. In
  // a run of blanks only the first stays a plain space, so three blanks become " &nbsp;&nbsp;".
  QString out;
  out.reserve(text.size() + 8);
  bool previousBlank = false;
  for (QChar c : text) {
    const bool blank = c == u' ';
    switch (c.unicode()) {
      case u'<': out += QStringLiteral("&lt;"); break;
      case u'>': out += QStringLiteral("&gt;"); break;
      case u'&': out += QStringLiteral("&amp;"); break;
      case u'"': out += QStringLiteral("&quot;"); break;
      case u'\n': out += QStringLiteral("<br>"); break;
      case u' ': out += previousBlank ? QStringLiteral("&nbsp;") : QStringLiteral(" "); break;
      default: out += c;
    }
    // Tracks only the plain blank. A tab or other white space between two blanks restarts the run.
    previousBlank = blank;
  }
  return out;
}

}  // namespace

QList<TextRun> splitDigitRuns(const QString &text) {
  QList<TextRun> runs;
  qsizetype i = 0;
  // Each pass takes the longest stretch whose characters agree with the first one on being a
  // digit. "a۱۲b" gives "a", "۱۲" and "b"; an empty text never enters the loop.
  while (i < text.size()) {
    const bool digits = isPersianDigit(text.at(i));
    const qsizetype start = i;
    while (i < text.size() && isPersianDigit(text.at(i)) == digits) ++i;
    runs.append({text.mid(start, i - start), digits});
  }
  return runs;
}

bool hasPersianDigits(const QString &text) { return std::any_of(text.cbegin(), text.cend(), isPersianDigit); }

DigitRunFont digitRunFont(std::optional<int> labelWeight, std::optional<int> defaultWeight) {
  // Label weight first, then the surrounding default, then 400. For example, (none, 600) gives
  // 600.
  return DigitRunFont{kDigitFamily, labelWeight.value_or(defaultWeight.value_or(400)), 100};
}

QString digitRunMarkup(const QString &shown) {
  QString markup;
  for (const TextRun &run : splitDigitRuns(shown)) {
    if (run.isDigits) {
      // A digit run holds only Persian digits, so it needs no escaping inside the span.
      markup += QStringLiteral("<font face=\"%1\">%2</font>").arg(kDigitFamily, run.text);
    } else {
      markup += escapeRun(run.text);
    }
  }
  return markup;
}

L10n::L10n(QObject *parent) : QObject(parent) {
  // Each change of display language bumps the revision and emits revisionChanged. rightToLeft and
  // keypadPersian notify on the same signal.
  connect(&displayLanguageSignals(), &DisplayLanguageSignals::changed, this, [this] {
    ++revision_;
    emit revisionChanged();
  });
}

bool L10n::rightToLeft() const { return textDirection(currentLanguage()) == Qt::RightToLeft; }
bool L10n::keypadPersian() const { return tavu::keypadPersian(); }
// The revision argument is ignored here; it only makes a QML binding depend on the revision.
QString L10n::tr(const QString &text, int) const { return tavu::tr(text); }
bool L10n::hasPersianDigits(const QString &text) const { return tavu::hasPersianDigits(text); }
QString L10n::digitMarkup(const QString &shown) const { return digitRunMarkup(shown); }
QString L10n::toLatinDigits(const QString &text) const { return tavu::toLatinDigits(text); }
QString L10n::toPersianDigits(const QString &text) const { return tavu::toPersianDigits(text); }

}  // namespace tavu

#include "moc_text_label.cpp"
