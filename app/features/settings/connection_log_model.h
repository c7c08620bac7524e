#pragma once
// The connection log card: the engine's log lines, oldest first, their count, and whether the
// card is expanded. Made with the card, it is what first creates the log, so the log records from
// the first time the settings page is shown.

#include "platform/state/state.h"

#include <QStringList>
#include <QStringListModel>
#include <QtQml/qqmlregistration.h>

namespace tavu {

class ConnectionLogModel : public state::ViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QAbstractItemModel *lines READ lines CONSTANT)  // role "display"
  Q_PROPERTY(QString countText READ countText NOTIFY linesChanged)  // English: "<n> events"
  Q_PROPERTY(bool expanded READ expanded NOTIFY expandedChanged)

 public:
  explicit ConnectionLogModel(QObject *parent = nullptr);

  QStringListModel *lines() { return &lines_; }
  QString countText() const { return QString::number(lines_.rowCount()) + QStringLiteral(" events"); }
  bool expanded() const { return expanded_; }
  Q_INVOKABLE void toggle();

 signals:
  void linesChanged();
  void expandedChanged();

 protected:
  void attached(state::Container &container) override;

 private:
  QStringListModel lines_;
  bool expanded_ = false;
};

}  // namespace tavu
