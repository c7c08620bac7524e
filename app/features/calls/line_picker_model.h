#pragma once
// The view-model of the line picker: the "Call from" tile (the sender's number, its extension
// when there are several lines, whether its line is registered) and the sheet's rows, one per
// choice. Choosing a row makes it the sender through ActiveLine.select.

#include "features/calls/line_choices.h"
#include "platform/state/state.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tavu {

// A translated label ("Ext. ", "Alias of ") and the value after it, one blank between them.
QString labelled(const QString &label, const QString &value);

// The sheet's rows, with their texts already translated.
class LineChoicesModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Given by LinePickerModel")

 public:
  enum Role { TitleRole = Qt::UserRole + 1, SubtitleRole, ActiveRole, RegisteredRole };

  using QAbstractListModel::QAbstractListModel;
  int rowCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  const QList<LineChoice> &choices() const { return choices_; }
  void update(const QList<LineChoice> &choices, const std::optional<Sender> &sender);

 private:
  QList<LineChoice> choices_;
  std::optional<Sender> sender_;
};

class LinePickerModel : public state::ViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool shown READ shown NOTIFY changed)
  // The sender's shown number, followed by " · " and its extension when there are several lines.
  Q_PROPERTY(QString number READ number NOTIFY changed)
  Q_PROPERTY(bool registered READ registered NOTIFY changed)
  Q_PROPERTY(tavu::LineChoicesModel *choices READ choices CONSTANT)

 public:
  explicit LinePickerModel(QObject *parent = nullptr);

  bool shown() const { return sender_.has_value() && choices_->rowCount() >= 2; }
  QString number() const;
  bool registered() const;
  LineChoicesModel *choices() const { return choices_; }

  // Makes the row's line and caller ID the sender.
  Q_INVOKABLE void select(int row);

 signals:
  void changed();

 protected:
  void attached(state::Container &container) override;

 private:
  void refresh();

  LineChoicesModel *choices_;
  QList<LineRegistration> lines_;
  std::optional<Sender> sender_;
};

}  // namespace tavu
