#pragma once
// What the rest of the window hands the dial field: characters typed while another part of the
// window had the keyboard (dialerInputProvider; those typed before a field exists wait for it),
// a request to focus the field that waits until
// the field is shown (dialerFocusProvider), and the field's text itself (dialerNumberProvider),
// so a typed number outlives the pad. All three live for the run.

#include "core/call_ui/dial_controller.h"
#include "core/navigation/focus_request.h"
#include "platform/state/state.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <utility>

namespace tavu {

class DialerInput : public QObject {
  Q_OBJECT
 public:
  // At most this many characters wait for a dial field; later ones are dropped.
  static constexpr int kWaitingLimit = 32;

  using QObject::QObject;
  // One typed character for the dial field on screen.
  void type(const QString &character) { emit typed(character); }
  // One typed character for a dial field that may not exist yet: without a reader it waits,
  // in order, until one starts reading.
  void typeWhenRead(const QString &character);
  // Starts a reader (a dial field's model), which first gets the waiting characters, in order,
  // then every typed one while `reader` lives.
  template <class F>
  void read(QObject *reader, F onTyped) {
    QObject::connect(this, &DialerInput::typed, reader, onTyped);
    for (const QString &character : std::exchange(waiting_, {})) onTyped(character);
  }

 signals:
  void typed(const QString &character);

 private:
  QStringList waiting_;
};

// The dial field's focus request.
using DialerFocus = FocusRequest;

extern const state::Provider<DialerInput *> dialerInputProvider;
extern const state::Provider<DialerFocus *> dialerFocusProvider;
extern const state::Provider<DialController *> dialerNumberProvider;

}  // namespace tavu
