#pragma once
// The rules behind PersonAvatar: its colour, initials or icon, the photo to load and the presence
// dot. It follows the session (for the photo address) and the directory (for the photo of an
// extension).

#include "core/api/colleague.h"
#include "platform/state/state.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tavu {

struct AvatarSession;

class PersonAvatarModel : public state::ViewModel {
  Q_OBJECT
  QML_ELEMENT
  // The display name or number.
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
  // The server user whose photo to show, at avatarVersion (0: no photo of that user).
  Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY changed)
  Q_PROPERTY(qint64 avatarVersion READ avatarVersion WRITE setAvatarVersion NOTIFY changed)
  // The person's extension: without a version its directory entry gives the photo.
  Q_PROPERTY(QString extension READ extension WRITE setExtension NOTIFY changed)
  // A presence name ("available", "busy", ...); empty or "unknown" shows no dot.
  Q_PROPERTY(QString presence READ presence WRITE setPresence NOTIFY changed)

  Q_PROPERTY(QColor tint READ tint NOTIFY changed)
  Q_PROPERTY(QColor backdrop READ backdrop NOTIFY changed)
  Q_PROPERTY(QString initials READ initials NOTIFY changed)
  Q_PROPERTY(bool showsIcon READ showsIcon NOTIFY changed)
  // The photo's image source; empty without one.
  Q_PROPERTY(QUrl photoSource READ photoSource NOTIFY changed)
  Q_PROPERTY(bool dotShown READ dotShown NOTIFY changed)
  Q_PROPERTY(QColor dotColor READ dotColor NOTIFY changed)

 public:
  explicit PersonAvatarModel(QObject *parent = nullptr);
  ~PersonAvatarModel() override;

  const QString &name() const { return name_; }
  const QString &username() const { return username_; }
  qint64 avatarVersion() const { return avatarVersion_; }
  const QString &extension() const { return extension_; }
  const QString &presence() const { return presence_; }
  void setName(const QString &name);
  void setUsername(const QString &username);
  void setAvatarVersion(qint64 version);
  void setExtension(const QString &extension);
  void setPresence(const QString &presence);

  QColor tint() const;
  QColor backdrop() const;
  QString initials() const;
  bool showsIcon() const;
  QUrl photoSource() const;
  bool dotShown() const;
  QColor dotColor() const;

 signals:
  void changed();

 protected:
  void attached(state::Container &container) override;

 private:
  template <class T>
  void set(T &field, const T &value);

  QString name_;
  QString username_;
  qint64 avatarVersion_ = 0;
  QString extension_;
  QString presence_;
  std::unique_ptr<AvatarSession> session_;
  std::optional<QList<Colleague>> directory_;
};

}  // namespace tavu
