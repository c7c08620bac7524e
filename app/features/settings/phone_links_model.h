#pragma once
// The "Phone links" card: whether this program is the default handler of phone links (asked
// when the card starts and again whenever the application resumes), and "Make default".

#include "platform/channel/binary_messenger.h"
#include "platform/state/state.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tavu {

class PhoneLinksModel : public state::ViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool known READ known NOTIFY changed)
  Q_PROPERTY(bool isDefault READ isDefault NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)  // English

 public:
  explicit PhoneLinksModel(QObject *parent = nullptr);

  bool known() const { return answer_.has_value(); }
  bool isDefault() const { return answer_.value_or(false); }
  bool busy() const { return busy_; }
  QString subtitle() const;

  // Opens the system's default apps; busy until the host answers or the call fails.
  Q_INVOKABLE void makeDefault();

 signals:
  void changed();

 protected:
  void attached(state::Container &container) override;

 private:
  void check();

  channel::BinaryMessenger *messenger_ = nullptr;
  std::optional<bool> answer_;
  bool busy_ = false;
};

}  // namespace tavu
