#pragma once
// The update check and the settings' updates section. This build carries no update check: the
// running version is unknown, so the check gives nothing, the section shows nothing and no
// update is ever offered.

#include "platform/state/state.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tavu {

// The running program's version, as the updates row shows it.
struct AppVersion {
  QString name;
  QString build;
  bool operator==(const AppVersion &) const = default;
};

struct UpdateCheck {
  AppVersion current;
  bool operator==(const UpdateCheck &) const = default;
};

class AppUpdates {
 public:
  // None in this build.
  static std::optional<AppVersion> current();
  // None while the running version is unknown.
  static QCoro::Task<std::optional<UpdateCheck>> check();
};

// Runs the check when first read or watched, and again when invalidated.
extern const state::FutureProvider<std::optional<UpdateCheck>> appUpdateProvider;

// The home shell's offer of a required update, once per run: waits for the check's result, which
// in this build never asks for anything.
QCoro::Task<> offerRequiredUpdate(state::Container &container);

// Made with the home shell: starts offerRequiredUpdate on the next turn of the event loop.
class RequiredUpdateOffer : public state::ViewModel {
  Q_OBJECT
  QML_ELEMENT

 public:
  using state::ViewModel::ViewModel;

 protected:
  void attached(state::Container &container) override;
};

// The updates section: one "Version" row while the check has a result; a tap checks again.
class AppUpdatesModel : public state::ViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool shown READ shown NOTIFY changed)
  Q_PROPERTY(QString version READ version NOTIFY changed)

 public:
  using state::ViewModel::ViewModel;
  bool shown() const { return check_.has_value(); }
  QString version() const;
  Q_INVOKABLE void checkAgain();

 signals:
  void changed();

 protected:
  void attached(state::Container &container) override;

 private:
  std::optional<UpdateCheck> check_;
};

}  // namespace tavu
