#pragma once
// The view-model of the handheld call screen. The call, its name and line label and every call
// action come from the call's CallViewModel (the phone panel's); this model adds what the screen
// keeps of its own for the call's life: the open panel, the loudspeaker and the digits typed on
// its keypad, and the status line with its 1 s running time. The loudspeaker goes through the
// platform's switch: the screen starts on the earpiece, a failed switch puts the flag back, and
// leaving the screen with the loudspeaker on routes the audio back to the earpiece.

#include "core/call_ui/call_view_model.h"
#include "core/widgets/row_list.h"
#include "features/calls/mobile_call_rules.h"
#include "platform/speakerphone/speakerphone.h"
#include "platform/state/state.h"
#include "platform/timing/clock.h"

#include <QColor>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tavu {

// The loudspeaker switch of the running platform; none on the desktop.
extern const state::Provider<platform::Speakerphone *> speakerphoneProvider;

class MobileCallScreenModel : public state::ViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(tavu::CallViewModel *call READ call WRITE setCall NOTIFY changed)
  Q_PROPERTY(QString statusLine READ statusLine NOTIFY statusLineChanged)
  Q_PROPERTY(bool ended READ ended NOTIFY changed)
  Q_PROPERTY(bool ringing READ ringing NOTIFY changed)
  Q_PROPERTY(bool compact READ compact NOTIFY changed)
  Q_PROPERTY(tavu::MobileCallScreenModel::Lower lower READ lower NOTIFY changed)
  Q_PROPERTY(bool speakerOn READ speakerOn NOTIFY changed)
  // The digits typed on the keypad, as shown (Persian digits while the keypad shows them).
  Q_PROPERTY(QString typedDigits READ typedDigits NOTIFY changed)
  Q_PROPERTY(bool persianDigits READ persianDigits NOTIFY changed)
  // Mute, Keypad, Speaker; then Hold, Transfer. Roles: key, label, iconName, selected, usable.
  Q_PROPERTY(QAbstractItemModel *firstRow READ firstRow CONSTANT)
  Q_PROPERTY(QAbstractItemModel *secondRow READ secondRow CONSTANT)
  // The screen's own dark look.
  Q_PROPERTY(QColor groundColor READ groundColor CONSTANT)
  Q_PROPERTY(QColor textColor READ textColor CONSTANT)
  Q_PROPERTY(QColor dimColor READ dimColor CONSTANT)
  Q_PROPERTY(QColor endedColor READ endedColor CONSTANT)
  Q_PROPERTY(QColor controlColor READ controlColor CONSTANT)
  Q_PROPERTY(QColor controlIconColor READ controlIconColor CONSTANT)

 public:
  enum class Lower { AnswerDecline = int(MobileLowerPart::AnswerDecline), Nothing, Controls, Keypad, Transfer };
  Q_ENUM(Lower)

  explicit MobileCallScreenModel(QObject *parent = nullptr);
  ~MobileCallScreenModel() override;

  CallViewModel *call() const { return call_; }
  void setCall(CallViewModel *call);
  QString statusLine() const { return statusLine_; }
  bool ended() const { return info().phase == CallPhase::ended; }
  bool ringing() const { return info().phase == CallPhase::ringing || info().phase == CallPhase::dialing; }
  bool compact() const { return panel_ != MobilePanel::Controls; }
  MobilePanel panel() const { return panel_; }
  Lower lower() const { return Lower(int(mobileLowerPart(info(), panel_))); }
  bool speakerOn() const { return speakerOn_; }
  QString typedDigits() const;
  bool persianDigits() const;
  QAbstractItemModel *firstRow() { return &firstRow_; }
  QAbstractItemModel *secondRow() { return &secondRow_; }
  // Deep indigo with white text; the status turns pink-red once the call has ended; a control is
  // white on a faint white when not selected, dark on white when selected.
  QColor groundColor() const { return QColor(0x1A, 0x1C, 0x4A); }
  QColor textColor() const { return QColor(0xFF, 0xFF, 0xFF); }
  QColor dimColor() const { return QColor(0xFF, 0xFF, 0xFF, 0xB3); }
  QColor endedColor() const { return QColor(0xFF, 0x6B, 0x8A); }
  QColor controlColor() const { return QColor(0xFF, 0xFF, 0xFF, 0x33); }
  QColor controlIconColor() const { return groundColor(); }

  Q_INVOKABLE void answer();
  Q_INVOKABLE void hangup();
  // A round control by its key; a disabled one does nothing.
  Q_INVOKABLE void pressControl(const QString &key);
  // Opens `panel`, or goes back to the controls when it is the open one.
  void showPanel(MobilePanel panel);
  // A panel's "Hide" or "Cancel": back to the controls.
  Q_INVOKABLE void closePanel() { setPanel(MobilePanel::Controls); }
  // A key of the keypad (its sound already played): typed, then sent as a tone.
  Q_INVOKABLE void pressKey(const QString &character);
  // The transfer field's text, from its arrow button or Enter: trimmed; blank does nothing.
  Q_INVOKABLE void transfer(const QString &text);

 signals:
  void changed();
  void statusLineChanged();

 protected:
  void attached(state::Container &container) override;

 private:
  const CallInfo &info() const;
  void refresh();
  void refreshStatus();
  void toggleSpeaker();
  void setPanel(MobilePanel panel);

  QPointer<CallViewModel> call_;
  MobilePanel panel_ = MobilePanel::Controls;
  bool speakerOn_ = false;
  QString typed_;
  QString statusLine_;
  std::shared_ptr<Clock> clock_;
  platform::Speakerphone *speakerphone_ = nullptr;
  RowList<MobileControl> firstRow_;
  RowList<MobileControl> secondRow_;
};

}  // namespace tavu
