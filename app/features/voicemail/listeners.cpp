#include "features/voicemail/listeners.h"

#include <QTextBoundaryFinder>
#include <QVariantList>

namespace tavu {
namespace {

constexpr qsizetype kShownListeners = 3;

}  // namespace

QString listenerInitial(const QString &name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return QStringLiteral("?");
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
  const qsizetype end = graphemes.toNextBoundary();
  return trimmed.left(end > 0 ? end : trimmed.size()).toUpper();
}

QVariantMap listenerSummary(const QList<ListenedBy> &listeners) {
  if (listeners.isEmpty()) return {};
  QVariantList shown, all;
  QStringList names;
  for (qsizetype i = 0; i < listeners.size(); ++i) {
    const ListenedBy &listener = listeners.at(i);
    const QString initial = listenerInitial(listener.name);
    if (i < kShownListeners) shown.append(QVariantMap{{QStringLiteral("initial"), initial}});
    all.append(QVariantMap{{QStringLiteral("initial"), initial},
                           {QStringLiteral("name"), listener.name},
                           {QStringLiteral("at"), listener.at}});
    names.append(listener.name);
  }
  return {{QStringLiteral("shown"), shown},
          {QStringLiteral("more"), int(listeners.size() - qMin(listeners.size(), kShownListeners))},
          {QStringLiteral("names"), names.join(QStringLiteral(", "))},
          {QStringLiteral("all"), all}};
}

}  // namespace tavu
