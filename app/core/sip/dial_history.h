#pragma once
// The numbers the user dialled, newest first, without repeats, at most 50, kept in
// dial_history.json. Every outgoing call is added once, when it first becomes the current call.

#include "platform/state/state.h"

#include <QString>
#include <QStringList>

namespace tavu {

class DialHistory final : public state::Notifier<QStringList> {
 public:
  static constexpr int maxEntries = 50;
  static QString fileName() { return QStringLiteral("dial_history.json"); }

  QStringList build(state::Ref &ref) override;
  void add(const QString &number);

 private:
  void save(const QStringList &entries) const;
  QString path_;
  std::optional<QString> lastCallId_;
};

// The list the file holds; empty when it is missing, unreadable or not a JSON array. Items
// that are not texts are skipped.
QStringList readDialHistory(const QString &path);

}  // namespace tavu
