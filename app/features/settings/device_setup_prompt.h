#pragma once
// The device-setup prompt of the handheld flavour: a sheet that walks through the checklist items
// the user was not asked about yet, one step each ("Allow", or "Open Settings" for autostart, and
// "Not now"), and the settings' device-setup section. On the desktop the checklist is loaded and
// empty from the start, so the prompt never opens and the section shows nothing.

#include "core/device_setup/setup_item.h"
#include "platform/state/state.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tavu {

// The icon of an item's step (a file under icons/).
QString setupItemIcon(SetupItem item);

// One open sheet: the items fixed when it opened, the current step and whether a request runs.
class SetupSheetModel : public state::ViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString step READ step NOTIFY changed)         // English; empty for a single item
  Q_PROPERTY(QString icon READ icon NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)       // English
  Q_PROPERTY(QString description READ description NOTIFY changed)
  Q_PROPERTY(QString allowLabel READ allowLabel NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)

 public:
  using state::ViewModel::ViewModel;

  void setItems(QList<SetupItem> items);
  // The items as the prompt hands them over (SetupItem values).
  Q_INVOKABLE void start(const QList<int> &items);
  int index() const { return index_; }
  QString step() const;
  QString icon() const;
  QString title() const;
  QString description() const;
  QString allowLabel() const;
  bool busy() const { return busy_; }

  // "Allow" (allow) or "Not now": the item counts as asked; with allow it is requested. Then the
  // next item not done yet becomes current, or the sheet closes (finished()).
  Q_INVOKABLE void next(bool allow);

 signals:
  void changed();
  void finished();

 private:
  QCoro::Task<> advance(bool allow);

  QList<SetupItem> items_;
  int index_ = 0;
  bool busy_ = false;
};

// The home shell's side of the prompt: offer() opens the sheet (sheetRequested) when the
// checklist has items to ask about and no sheet is open; the sheet reports sheetClosed(). Made
// with the home shell, it offers on the next turn of the event loop and on every change of the
// checklist, while no call is listed.
class DeviceSetupPromptModel : public state::ViewModel {
  Q_OBJECT
  QML_ELEMENT

 public:
  using state::ViewModel::ViewModel;
  ~DeviceSetupPromptModel() override;

  Q_INVOKABLE void offer();
  Q_INVOKABLE void sheetClosed();
  // Whether a device-setup sheet is open anywhere in the run.
  static bool sheetOpen();

 signals:
  void sheetRequested(const QList<int> &items);
  void closed();

 protected:
  void attached(state::Container &container) override;

 private:
  void offerWhileIdle();
  QCoro::Task<> run();
  bool waiting_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The settings section: nothing on the desktop.
class DeviceSetupSectionModel : public state::ViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool shown READ shown NOTIFY changed)

 public:
  using state::ViewModel::ViewModel;
  bool shown() const { return false; }

 signals:
  void changed();

 protected:
  void attached(state::Container &container) override;
};

}  // namespace tavu
