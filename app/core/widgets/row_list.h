#pragma once
// A list model over plain rows, for lists a view-model hands to QML: each role is a name and the
// function that reads it from a row. setRows() keeps the views' delegates where the number of
// rows stays and reports only the rows that changed; another number of rows resets the model.

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QVariant>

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
    if (rows.size() != rows_.size()) {
      beginResetModel();
      rows_ = std::move(rows);
      endResetModel();
      return;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
      if (rows.at(i) == rows_.at(i)) continue;
      rows_[i] = rows.at(i);
      emit dataChanged(index(int(i)), index(int(i)));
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
