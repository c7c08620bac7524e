#pragma once
// The view-model of the call banner, the window's one screen while the desktop shell is in banner
// mode. It shows the current call, incoming or outgoing, as a CallViewModel (named from the
// directory, with the line's label for users of two or more lines) whose ended text is the short
// text of the end reason; it says when the status is drawn in the ringing colour and whether
// "Open Tavu" may be pressed; an ended call is dismissed at once on request.

#include "core/call_ui/call_view_model.h"
#include "features/calls/current_call.h"
#include "platform/state/state.h"

#include <QtQml/qqmlregistration.h>

namespace tavu {

class IncomingBannerModel : public state::ViewModel {
  Q_OBJECT
  QML_ELEMENT
  // Without a call the banner is an empty page until the shell leaves banner mode.
  Q_PROPERTY(bool inCall READ inCall NOTIFY callChanged)
  Q_PROPERTY(tavu::CallViewModel *call READ callModel NOTIFY callChanged)
  Q_PROPERTY(bool ended READ ended NOTIFY changed)
  // An incoming call rings: its status is drawn in the ringing colour.
  Q_PROPERTY(bool ringing READ ringing NOTIFY changed)
  Q_PROPERTY(bool openEnabled READ openEnabled NOTIFY changed)

 public:
  explicit IncomingBannerModel(QObject *parent = nullptr);

  bool inCall() const { return current_.call().has_value(); }
  CallViewModel *callModel() const { return current_.model(); }
  bool ended() const { return current_.ended(); }
  bool ringing() const;
  bool openEnabled() const { return inCall() && !ended(); }

  // Removes the call from the list now when it has ended.
  Q_INVOKABLE void dismiss() { current_.dismiss(); }
  // "Open Tavu": the desktop shell leaves the banner for the full window, until the call has ended.
  Q_INVOKABLE void openTavu();

 signals:
  void callChanged();
  void changed();

 protected:
  void attached(state::Container &container) override;

 private:
  CurrentCall current_;
};

}  // namespace tavu
