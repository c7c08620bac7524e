#pragma once
// The root's view-model: which screen the window shows for the session's state, the key of the
// screen tree (language and digit mode) and the text direction; it keeps the session-scoped
// services alive from the first session on and asks for the themes to be rebuilt when the
// language, the accent setting or the session changes. It logs the first frame the window
// draws of each screen ("tavu.root: first frame: <screen>"), the mark of the start-up figures.

#include "core/l10n/language.h"
#include "core/session/phone_session.h"
#include "features/shell/frame_watch.h"
#include "platform/state/async_value.h"
#include "platform/state/state.h"

#include <QQuickWindow>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace tavu {

using SessionValue = state::AsyncValue<std::optional<PhoneSession>>;

class RootViewModel : public state::ViewModel {
  Q_OBJECT
  QML_ELEMENT

 public:
  // The screen the window shows (chooseRootScreen picks it).
  enum Screen { Loading, Connect, Home, Banner };
  Q_ENUM(Screen)

  Q_PROPERTY(Screen screen READ screen NOTIFY screenChanged)
  Q_PROPERTY(QString treeKey READ treeKey NOTIFY treeKeyChanged)
  Q_PROPERTY(QString languageCode READ languageCode NOTIFY treeKeyChanged)
  Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY treeKeyChanged)
  Q_PROPERTY(bool signedIn READ signedIn NOTIFY screenChanged)

  using state::ViewModel::ViewModel;

  Screen screen() const { return screen_; }
  QString treeKey() const;
  QString languageCode() const { return code(language_); }
  bool rightToLeft() const { return textDirection(language_) == Qt::RightToLeft; }
  bool signedIn() const { return screen_ == Home || screen_ == Banner; }
  // Watches the window's frames for the first one of each screen (QML hands it the root's window).
  Q_INVOKABLE void followFrames(QQuickWindow *window);

 signals:
  void screenChanged();
  void treeKeyChanged();
  // The themes are to be built again (the QML root calls the theme's rebuild()).
  void themeRebuildRequested();

 protected:
  void attached(state::Container &container) override;

 private:
  void sessionChanged(state::Container &container, const SessionValue &value);
  void setScreen(Screen screen);
  void frameShown();

  Screen screen_ = Loading;
  AppLanguage language_ = AppLanguage::en;
  DigitsMode digits_ = DigitsMode::all;
  std::optional<SessionValue> session_;
  bool bannerMode_ = false;
  std::vector<state::Subscription> services_;
  FrameWatch frames_{this, [this] { frameShown(); }};
  bool frameOwed_ = true;  // the screen shown has not been drawn yet
};

}  // namespace tavu
