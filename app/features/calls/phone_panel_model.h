#pragma once
// The view-model of the phone panel. Without a call it gives the idle pad what it needs: whether
// it may call, the text it shows while it may not, the dial history and the run's dial field.
// While a call is listed it gives the call face one CallViewModel for that call (a fresh one for
// each call id) fed with the call, the colleague's name and the line's label, whose requests go to
// the line engine with the call's id.

#include "core/call_ui/call_view_model.h"
#include "core/call_ui/dial_controller.h"
#include "core/widgets/window_chrome.h"
#include "core/sip/sip_status.h"
#include "features/calls/current_call.h"
#include "features/calls/phone_panel_rules.h"
#include "platform/state/state.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tavu {

class PhonePanelModel : public state::ViewModel {
  Q_OBJECT
  QML_ELEMENT
  // "dialpad" without a call, else "call:" and the call's id: a change of it changes the face.
  Q_PROPERTY(QString faceKey READ faceKey NOTIFY faceChanged)
  Q_PROPERTY(bool inCall READ inCall NOTIFY faceChanged)
  Q_PROPERTY(tavu::CallViewModel *call READ callModel NOTIFY faceChanged)
  // The listed call has ended: a click or Escape dismisses it.
  Q_PROPERTY(bool ended READ ended NOTIFY changed)
  Q_PROPERTY(bool canCall READ canCall NOTIFY changed)
  // English, translated where it shows.
  Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
  Q_PROPERTY(QStringList history READ history NOTIFY changed)
  Q_PROPERTY(tavu::DialController *controller READ controller NOTIFY controllerChanged)
  // The handheld flavour shows a call on the full-screen handheld call screen.
  Q_PROPERTY(bool handheld READ handheld CONSTANT)

 public:
  explicit PhonePanelModel(QObject *parent = nullptr);

  QString faceKey() const;
  bool inCall() const { return current_.call().has_value(); }
  CallViewModel *callModel() const { return current_.model(); }
  bool ended() const { return current_.ended(); }
  bool canCall() const { return callingPossible(status_, lines_, sender_); }
  QString statusText() const { return padStatusText(status_); }
  QStringList history() const { return history_; }
  DialController *controller() const { return controller_; }
  bool handheld() const { return !isDesktop(); }

  // The pad's call action: places the number; true when the engine took the call.
  Q_INVOKABLE bool callNumber(const QString &number);
  // Removes the listed call from the list now when it has ended.
  Q_INVOKABLE void dismiss() { current_.dismiss(); }

 signals:
  void faceChanged();
  void changed();
  void controllerChanged();

 protected:
  void attached(state::Container &container) override;

 private:
  CurrentCall current_;
  QPointer<DialController> controller_;
  SipStatus status_;
  QList<LineRegistration> lines_;
  std::optional<Sender> sender_;
  QStringList history_;
};

}  // namespace tavu
