#pragma once
// The view-model of the profile sheet: the signed-in user's photo, display name and organisation,
// the name field with its save, the photo's change and removal, and the own lines with their
// registration. One action runs at a time (busy). Every step after a wait checks that the sheet
// it started in is still shown; an action of a closed sheet ends without a toast or a change.

#include "core/api/phone_line.h"
#include "core/platform/profile_photo.h"
#include "core/session/active_line.h"
#include "core/session/phone_session.h"
#include "core/widgets/row_list.h"
#include "platform/state/state.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace tavu {

// The most a display name holds, in Unicode code points (a character beyond the Basic
// Multilingual Plane counts once and is never cut in half).
inline constexpr int kDisplayNameLimit = 64;
// `text` as the name field keeps it: one line, so without control characters (line breaks, tabs,
// NUL, ...) and without line and paragraph separators, then cut to kDisplayNameLimit code points.
QString limitDisplayName(const QString &text);

// One row of "Your lines": the label, the number (or the extension without one), "Ext. " and the
// extension under the label only when there is a number (English), and the registration.
struct ProfileLine {
  QString label;
  QString value;
  QString subtitle;
  bool registered = false;
  bool operator==(const ProfileLine &) const = default;
};
QList<ProfileLine> profileLines(const QList<LineRegistration> &lines);

class ProfileSheetModel : public state::ViewModel {
  Q_OBJECT
  QML_ELEMENT
  // Without a session or a profile the sheet is empty.
  Q_PROPERTY(bool hasProfile READ hasProfile NOTIFY changed)
  Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
  Q_PROPERTY(QString username READ username NOTIFY changed)
  Q_PROPERTY(int avatarVersion READ avatarVersion NOTIFY changed)
  Q_PROPERTY(bool hasPhoto READ hasPhoto NOTIFY changed)
  Q_PROPERTY(QString tenantName READ tenantName NOTIFY changed)
  // The name field's text, at most kDisplayNameLimit code points; dirty while its trimmed text is
  // not empty and differs from the display name.
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
  Q_PROPERTY(bool dirty READ dirty NOTIFY nameChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
  // Roles: label, value, subtitle, registered.
  Q_PROPERTY(QAbstractItemModel *lines READ lines CONSTANT)

 public:
  explicit ProfileSheetModel(QObject *parent = nullptr);

  bool hasProfile() const { return session_ && session_->profile; }
  QString displayName() const { return session_ ? session_->displayName() : QString(); }
  QString username() const { return hasProfile() ? session_->profile->username : QString(); }
  int avatarVersion() const { return hasProfile() ? int(session_->profile->avatarVersion) : 0; }
  bool hasPhoto() const { return avatarVersion() >= 1; }
  QString tenantName() const { return hasProfile() ? session_->profile->tenantName.value_or(QString()) : QString(); }
  QString name() const { return name_; }
  void setName(const QString &text);
  bool dirty() const;
  bool busy() const { return busy_; }
  RowList<ProfileLine> *lines() { return &lines_; }

  // The sheet opens: a fresh state (the field holds the display name, nothing busy); an action
  // of an earlier opening that still runs no longer touches it.
  Q_INVOKABLE void opened();
  Q_INVOKABLE void closed();
  // Saves the trimmed name when dirty and nothing runs; does nothing otherwise.
  Q_INVOKABLE void saveName();
  // Picks a photo and uploads it; ignored while busy, nothing when the user cancels.
  Q_INVOKABLE void changePhoto();
  // Removes the photo; only with a photo and while nothing runs.
  Q_INVOKABLE void removePhoto();

  // The picker the photo comes from (the platform's file dialog unless a test sets one).
  void setImagePicker(ImagePicker picker) { picker_ = std::move(picker); }

 signals:
  void changed();
  void nameChanged();
  void busyChanged();
  // The sheet is asked for (showProfile); the view opens it.
  void openRequested();

 protected:
  void attached(state::Container &container) override;

 private:
  // An action's body, which gives the success text (empty: nothing was done); its failures other
  // than a server error show `otherFailure`.
  using Action = std::function<QCoro::Task<QString>(ProfileSheetModel &)>;
  void run(Action action, QString otherFailure);
  void syncName();
  void setBusy(bool busy);

  std::optional<PhoneSession> session_;
  QList<LineRegistration> registrations_;
  RowList<ProfileLine> lines_;
  QString name_;
  std::optional<QString> shownName_;
  bool busy_ = false;
  bool shown_ = false;
  int opening_ = 0;  // counts the openings, so an action knows whether its sheet is still shown
  ImagePicker picker_;
};

}  // namespace tavu
