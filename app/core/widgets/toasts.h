#pragma once
// The one way screens report the result or failure of an action: one toast at a time at the
// bottom of the window, 2 s (5 s for errors). A new toast sends the current one out.
//
// The entries are a list model; the QML toast host shows each entry and animates it in, and out
// once it is leaving, then calls remove().

#include "platform/timing/clock.h"

#include <QAbstractListModel>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <vector>

namespace tavu {

class Toasts : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  enum Role { MessageRole = Qt::UserRole + 1, ErrorRole, LeavingRole, IdRole };
  static constexpr std::chrono::milliseconds kShortTime{2000};
  static constexpr std::chrono::milliseconds kErrorTime{5000};

  // No default constructor: this Qt makes a QML singleton with one in preference to create(), and
  // that second instance would show none of the toasts C++ callers send.
  explicit Toasts(std::shared_ptr<Clock> clock, QObject *parent = nullptr);

  // The instance the QML singleton and C++ callers share; made on first use.
  static Toasts &instance();
  static Toasts *create(QQmlEngine *, QJSEngine *);

  int rowCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // A host on screen (the overlay); without one, show() does nothing.
  Q_INVOKABLE void attachHost();
  Q_INVOKABLE void detachHost();
  // message: English, translated here.
  Q_INVOKABLE void show(const QString &message, bool error = false);
  // The host's out-animation has ended (at most once per entry).
  Q_INVOKABLE void remove(int id);

 private:
  struct Entry {
    int id;
    QString message;
    bool error;
    bool leaving = false;
  };
  void leave(int id);
  int rowOf(int id) const;

  std::shared_ptr<Clock> clock_;
  std::vector<Entry> entries_;
  int nextId_ = 1;
  int current_ = 0;  // id of the current toast, 0 for none
  int hosts_ = 0;
};

// For C++ callers (view-models).
inline void showToast(const QString &message, bool error = false) { Toasts::instance().show(message, error); }

}  // namespace tavu
