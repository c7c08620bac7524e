/*
 * Derives an avatar's look from a name and picks whose photo to show. The colour is the name's
 * hash over its UTF-16 units, taken modulo the six-entry palette, so equal names get equal
 * colours. The initials come from words split on spaces and are cut at grapheme boundaries, so a
 * combined character stays whole. The icon test looks only at the first character left after
 * trimming, and photoOwner prefers an explicit user and version over a directory lookup by
 * extension.
 */
#include "core/call_ui/avatar_look.h"

#include "core/l10n/translation.h"

#include <QStringList>
#include <QTextBoundaryFinder>

#include <utility>

namespace tavu {
namespace {

// The first grapheme cluster of a non-empty word.
QString firstGrapheme(const QString &word) {
  // toNextBoundary gives the end of the first cluster; if no boundary is found it returns -1, and
  // the whole word is kept.
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
  const qsizetype end = finder.toNextBoundary();
  return word.left(end > 0 ? end : word.size());
}

QStringList wordsOf(const QString &text) {
  QStringList words;
  QString word;
  for (QChar c : text) {
    // Runs of spaces produce no empty words: "  alpha  beta " gives ["alpha", "beta"].
    if (isEcmaSpace(c)) {
      if (!word.isEmpty()) words.append(std::exchange(word, {}));
    } else {
      word += c;
    }
  }
  if (!word.isEmpty()) words.append(word);
  return words;
}

}  // namespace

const std::array<QColor, 6> &avatarColors() {
  static const std::array<QColor, 6> colors{QColor(0xFF6E8BFF), QColor(0xFF4FC3B5), QColor(0xFFE08A6B),
                                            QColor(0xFFB685F2), QColor(0xFF6FB6E8), QColor(0xFFD9A441)};
  return colors;
}

std::uint32_t avatarHash(const QString &name) {
  std::uint32_t h = 0;
  for (QChar unit : name) {
    h += unit.unicode();
    h += h << 10;
    h ^= h >> 6;
  }
  h += h << 3;
  h ^= h >> 11;
  h += h << 15;
  // After masking, a hash of 0 is moved to 1, so results stay in 1..0x3FFFFFFF.
  h &= 0x3FFFFFFFu;
  return h == 0 ? 1 : h;
}

QColor avatarColor(const QString &name) { return avatarColors().at(avatarHash(name) % 6); }

bool avatarShowsIcon(const QString &name) {
  const QString trimmed = trimEcmaSpace(name);
  if (trimmed.isEmpty()) return false;
  const QChar first = trimmed.front();
  return first.isDigit() || first == u'+' || first == u'*' || first == u'#';
}

QString avatarInitials(const QString &name) {
  const QStringList words = wordsOf(name);
  if (words.isEmpty()) return QStringLiteral("?");
  QString initials = firstGrapheme(words.front());
  // Three words, "alpha beta gamma", give "AG": middle words never count.
  if (words.size() > 1) initials += firstGrapheme(words.back());
  return initials.toUpper();
}

std::optional<PhotoOwner> photoOwner(const QString &username, std::int64_t avatarVersion, const QString &extension,
                                     const QList<Colleague> *directory) {
  if (avatarVersion >= 1 && !username.isEmpty()) return PhotoOwner{username, avatarVersion};
  if (extension.isEmpty() || !directory) return std::nullopt;
  for (const Colleague &colleague : *directory) {
    if (colleague.extension == extension && colleague.avatarVersion > 0)
      return PhotoOwner{colleague.username, colleague.avatarVersion};
  }
  return std::nullopt;
}

}  // namespace tavu
