#pragma once
// The dial pad's rules: appending, backspace, clear, the call press (which first fills in the
// newest dialled number when the field is empty), recall of dialled numbers with Up and Down,
// whether the call button is enabled and what its tooltip says. The field's text lives in a
// DialController: the one given (it outlives the pad) or one of the pad's own. The call action
// answers whether it placed the call: only a placed number leaves the field.

#include "core/call_ui/dial_controller.h"
#include "core/l10n/ui_text.h"
#include "platform/state/state.h"

#include <QJSValue>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tavu {

class TavuSounds;

class DialPadModel : public state::ViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(tavu::DialController *controller READ controller WRITE setController NOTIFY controllerChanged)
  Q_PROPERTY(bool canCall READ canCall WRITE setCanCall NOTIFY changed)
  Q_PROPERTY(QString statusText READ statusText WRITE setStatusText NOTIFY changed)
  // Recently dialled numbers, newest first.
  Q_PROPERTY(QStringList history READ history WRITE setHistory NOTIFY changed)
  // Given the number to call (trimmed); returns true when it placed the call.
  Q_PROPERTY(QJSValue callAction READ callAction WRITE setCallAction NOTIFY callActionChanged)
  Q_PROPERTY(bool callEnabled READ callEnabled NOTIFY changed)
  Q_PROPERTY(QString callTooltip READ callTooltip NOTIFY changed)
  Q_PROPERTY(bool empty READ empty NOTIFY changed)
  Q_PROPERTY(int recallPosition READ recallPosition NOTIFY changed)

 public:
  explicit DialPadModel(QObject *parent = nullptr);

  DialController *controller() const { return controller_; }
  void setController(DialController *controller);
  bool canCall() const { return canCall_; }
  void setCanCall(bool canCall);
  QString statusText() const { return statusText_; }
  void setStatusText(const QString &text);
  QStringList history() const { return history_; }
  void setHistory(const QStringList &history);
  QJSValue callAction() const { return callAction_; }
  void setCallAction(const QJSValue &action);

  bool callEnabled() const { return canCall_ && (!empty() || !history_.isEmpty()); }
  QString callTooltip() const { return canCall_ ? tavu::uiText(QStringLiteral("Call")) : statusText_; }
  bool empty() const { return controller_->text().isEmpty(); }
  int recallPosition() const { return recall_; }

  // A key of the keypad or the long press on "0" (its sound, if any, is already played).
  Q_INVOKABLE void append(const QString &character);
  Q_INVOKABLE void backspace();
  Q_INVOKABLE void clear();
  // The call button and Enter.
  Q_INVOKABLE void call();
  Q_INVOKABLE void older();
  Q_INVOKABLE void newer();

 signals:
  void controllerChanged();
  void callActionChanged();
  void changed();
  // The pad changed the text while the field may not have the focus: focus it, caret at the end.
  void numberSet();
  // Someone asked for the field's focus.
  void focusRequested();

 protected:
  void attached(state::Container &container) override;

 private:
  void setNumber(const QString &text);
  void show(int position);
  void setRecall(int position);

  QPointer<DialController> controller_;
  DialController *own_ = nullptr;
  QMetaObject::Connection edited_;
  QMetaObject::Connection text_;
  bool canCall_ = false;
  QString statusText_;
  QStringList history_;
  QJSValue callAction_;
  int recall_ = -1;
  QString typed_;
  TavuSounds *sounds_ = nullptr;
};

}  // namespace tavu
