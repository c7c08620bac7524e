/*
 * Keeps toast entries as a list model that QML and C++ share through one instance made on first
 * use. show() marks the current entry leaving, appends a new one and schedules that entry's own
 * leave on the clock; leave() only flags the entry, and the host's remove() takes it out once its
 * animation ends, so an older entry can still be listed while it fades.
 */
#include "core/widgets/toasts.h"

#include "core/l10n/translation.h"

#include <QQmlEngine>

namespace tavu {

Toasts::Toasts(std::shared_ptr<Clock> clock, QObject *parent) : QAbstractListModel(parent), clock_(std::move(clock)) {}

Toasts &Toasts::instance() {
  // Made with new and never deleted, so it outlives any QML engine holding it; create() marks it
  // C++-owned so the engine does not delete it either.
  static Toasts *toasts = new Toasts(systemClock());
  return *toasts;
}

Toasts *Toasts::create(QQmlEngine *, QJSEngine *) {
  Toasts *toasts = &instance();
  QQmlEngine::setObjectOwnership(toasts, QQmlEngine::CppOwnership);
  return toasts;
}

int Toasts::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(entries_.size()); }

QVariant Toasts::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= int(entries_.size())) return {};
  const Entry &entry = entries_[size_t(index.row())];
  switch (role) {
    case MessageRole: return entry.message;
    case ErrorRole: return entry.error;
    case LeavingRole: return entry.leaving;
    case IdRole: return entry.id;
    default: return {};
  }
}

QHash<int, QByteArray> Toasts::roleNames() const {
  return {{MessageRole, "message"}, {ErrorRole, "error"}, {LeavingRole, "leaving"}, {IdRole, "toastId"}};
}

void Toasts::attachHost() { ++hosts_; }
// Clamped at zero, so an extra detach cannot push the count below zero and make a later attach
// still leave it at zero.
void Toasts::detachHost() { hosts_ = std::max(0, hosts_ - 1); }

void Toasts::show(const QString &message, bool error) {
  if (hosts_ == 0) return;
  if (current_ != 0) leave(current_);
  const int id = nextId_++;
  beginInsertRows({}, int(entries_.size()), int(entries_.size()));
  entries_.push_back({id, tavu::tr(message), error});
  endInsertRows();
  current_ = id;
  // The timer may fire after the entry was removed or already sent out by a newer toast; leave()
  // then finds no row or a leaving entry and does nothing.
  clock_->after(error ? kErrorTime : kShortTime, this, [this, id] { leave(id); });
}

void Toasts::leave(int id) {
  const int row = rowOf(id);
  if (row < 0 || entries_[size_t(row)].leaving) return;
  entries_[size_t(row)].leaving = true;
  const QModelIndex changed = index(row);
  emit dataChanged(changed, changed, {LeavingRole});
}

void Toasts::remove(int id) {
  const int row = rowOf(id);
  if (row < 0) return;
  beginRemoveRows({}, row, row);
  entries_.erase(entries_.begin() + row);
  endRemoveRows();
  if (current_ == id) current_ = 0;
}

int Toasts::rowOf(int id) const {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].id == id) return int(i);
  }
  return -1;
}

}  // namespace tavu

#include "moc_toasts.cpp"
