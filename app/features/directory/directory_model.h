#pragma once
// The view-model of the directory screen: the colleagues with their live presence, narrowed by
// the search box, what the list part shows, and the call, reload and focus requests.
//
// The list is the directory's settled value: a reload, by a server event or by hand, keeps the
// rows on screen until the new ones are there, and a failed reload keeps them for good.

#include "core/widgets/row_list.h"
#include "features/directory/directory_rows.h"
#include "platform/state/state.h"

#include <QCoro/QCoroQmlTask>
#include <QtQml/qqmlregistration.h>

namespace tavu {

class DirectoryModel : public state::ViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Face face READ face NOTIFY changed)
  // The failure's text while the face is Failed.
  Q_PROPERTY(QString failure READ failure NOTIFY changed)
  // The search box's trimmed text; the empty list then shows "No matches".
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
  Q_PROPERTY(bool searching READ searching NOTIFY changed)
  // Roles: extension, username, displayName, avatarVersion, presence, subtitle.
  Q_PROPERTY(QAbstractItemModel *people READ people CONSTANT)

 public:
  // The first load, its failure without earlier data, no rows (after the search), or the rows.
  enum class Face { Loading, Failed, Empty, List };
  Q_ENUM(Face)

  explicit DirectoryModel(QObject *parent = nullptr);

  Face face() const { return face_; }
  QString failure() const { return failure_; }
  QString query() const { return query_; }
  void setQuery(const QString &text);
  bool searching() const { return !query_.isEmpty(); }
  RowList<DirectoryRow> *people() { return &rows_; }

  // Calls the colleague on the active line with its caller ID.
  Q_INVOKABLE void call(const QString &extension);
  // Fetches the directory again (the header's Refresh, "Try again").
  Q_INVOKABLE void reload();
  // The pull-to-refresh: the section's reload, completing once the directory is there again; a
  // failure only ends the wait (the list stays).
  Q_INVOKABLE QCoro::QmlTask pullRefresh();

 signals:
  void changed();
  // The search shortcut asks for the search box.
  void focusRequested();

 protected:
  void attached(state::Container &container) override;

 private:
  void refresh();

  state::AsyncValue<DirectoryResult> directory_;
  QString ownExtension_;
  QString query_;
  QString failure_;
  RowList<DirectoryRow> rows_;
  Face face_ = Face::Loading;
};

}  // namespace tavu
