#pragma once
// A list model over plain rows, for lists a view-model hands to QML: each role is a name and the
// function that reads it from a row. setRows() never resets the model: the rows the old and the
// new list share at their start and at their end stay as they are, and of the rows between them
// those that changed are reported changed and the rest inserted or removed, so a view keeps its
// delegates and its place when a message arrives, a page is added or a row goes.

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <utility>

namespace tavu {

template <class Row>
class RowList : public QAbstractListModel {
 public:
  struct Role {
    QByteArray name;
    std::function<QVariant(const Row &)> read;
  };

  explicit RowList(QList<Role> roles, QObject *parent = nullptr) : QAbstractListModel(parent), roles_(std::move(roles)) {}

  const QList<Row> &rows() const { return rows_; }

  void setRows(QList<Row> rows) {
    const qsizetype oldSize = rows_.size();
    const qsizetype newSize = rows.size();
    qsizetype head = 0;
    while (head < oldSize && head < newSize && rows_.at(head) == rows.at(head)) ++head;
    qsizetype tail = 0;
    while (tail < oldSize - head && tail < newSize - head &&
           rows_.at(oldSize - 1 - tail) == rows.at(newSize - 1 - tail)) {
      ++tail;
    }
    const qsizetype oldMiddle = oldSize - head - tail;
    const qsizetype newMiddle = newSize - head - tail;
    const qsizetype kept = std::min(oldMiddle, newMiddle);
    for (qsizetype i = head; i < head + kept; ++i) {
      if (rows.at(i) == rows_.at(i)) continue;
      rows_[i] = rows.at(i);
      emit dataChanged(index(int(i)), index(int(i)));
    }
    // Every row but those to insert or remove at `at` now equals the new list's.
    const qsizetype at = head + kept;
    if (newMiddle > oldMiddle) {
      beginInsertRows({}, int(at), int(head + newMiddle - 1));
      rows_ = std::move(rows);
      endInsertRows();
    } else if (oldMiddle > newMiddle) {
      beginRemoveRows({}, int(at), int(head + oldMiddle - 1));
      rows_ = std::move(rows);
      endRemoveRows();
    }
  }

  int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }

  QVariant data(const QModelIndex &index, int role) const override {
    const qsizetype field = role - Qt::UserRole - 1;
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || field < 0 ||
        field >= roles_.size()) {
      return {};
    }
    return roles_.at(field).read(rows_.at(index.row()));
  }

  QHash<int, QByteArray> roleNames() const override {
    QHash<int, QByteArray> names;
    for (qsizetype i = 0; i < roles_.size(); ++i) names.insert(Qt::UserRole + 1 + int(i), roles_.at(i).name);
    return names;
  }

  // The role of a name, for C++ readers; -1 for none.
  int role(const QByteArray &name) const { return roleNames().key(name, -1); }

 private:
  QList<Role> roles_;
  QList<Row> rows_;
};

}  // namespace tavu
