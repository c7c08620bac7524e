#pragma once
// The view-model of the recording player: every recording channel of one call (the mixed
// conversation, the incoming side, the outgoing side) downloaded and played in step, each on its
// own audio player, with only the chosen channel audible, so switching keeps the place.
//
// The players exist only while the dialog does: closing it (or the model going) releases every
// player, also when the downloads are still running then. At the end of the recording every
// player pauses and goes back to the start, so a longer muted channel never plays on.

#include "core/api/call_record.h"
#include "core/widgets/option_list.h"
#include "platform/audio/audio_player.h"
#include "platform/state/state.h"

#include <QList>
#include <QMetaObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace tavu {

// The channels a call's recordings offer, in the fixed order mixed, in, out.
QStringList availableChannels(const QStringList &recordings);
// "Mixed", "In", "Out".
QString channelLabel(const QString &channel);

class RecordingPlayerModel : public state::ViewModel {
  Q_OBJECT
  QML_ELEMENT
  // A CallRecord (from RecentsModel.record); the downloads start once it is set and the model is
  // attached.
  Q_PROPERTY(QVariant record READ record WRITE setRecord NOTIFY recordChanged)
  // The available channels, roles value and label; empty with fewer than two.
  Q_PROPERTY(QAbstractItemModel *channels READ channels CONSTANT)
  Q_PROPERTY(QString channel READ channel NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(bool playing READ playing NOTIFY changed)
  Q_PROPERTY(bool ready READ ready NOTIFY changed)
  Q_PROPERTY(QString error READ error NOTIFY changed)
  Q_PROPERTY(bool dragging READ dragging NOTIFY changed)
  // 0..1: the drag value while dragging, else position / total.
  Q_PROPERTY(double sliderValue READ sliderValue NOTIFY changed)
  Q_PROPERTY(QString positionText READ positionText NOTIFY changed)
  Q_PROPERTY(QString totalText READ totalText NOTIFY changed)

 public:
  static constexpr std::chrono::milliseconds kSkip{10000};
  static constexpr std::chrono::milliseconds kSwitchTolerance{120};

  explicit RecordingPlayerModel(QObject *parent = nullptr);
  ~RecordingPlayerModel() override;

  QVariant record() const;
  void setRecord(const QVariant &record);
  OptionList *channels() { return &channels_; }
  QString channel() const { return channel_; }
  bool loading() const { return loading_; }
  bool playing() const { return playing_; }
  bool ready() const { return !loading_ && !error_; }
  QString error() const { return error_.value_or(QString()); }
  bool dragging() const { return drag_.has_value(); }
  double sliderValue() const;
  QString positionText() const;
  QString totalText() const;
  std::chrono::milliseconds position() const { return position_; }
  // The lead player's duration, else the call's.
  std::chrono::milliseconds shownTotal() const;
  // The players, in the order of the available channels (tests read them).
  std::vector<platform::AudioPlayer *> players() const;

  Q_INVOKABLE void choose(const QString &channel);
  Q_INVOKABLE void togglePlay();
  Q_INVOKABLE void back();
  Q_INVOKABLE void forward();
  Q_INVOKABLE void drag(double value);
  Q_INVOKABLE void release();
  // The dialog closes: every player goes, and nothing more is made.
  Q_INVOKABLE void close();

 signals:
  void recordChanged();
  void changed();

 protected:
  void attached(state::Container &container) override;

 private:
  struct Channel {
    QString key;
    std::unique_ptr<platform::AudioPlayer> player;
  };

  void start();
  QCoro::Task<> load();
  void follow(platform::AudioPlayer *player);
  void completed();
  void play();
  void pause();
  void seekAll(std::chrono::milliseconds position);
  platform::AudioPlayer *playerOf(const QString &channel) const;
  void fail(const QString &message);

  std::optional<CallRecord> record_;
  QStringList available_;
  OptionList channels_;
  QString channel_;
  std::vector<Channel> players_;
  std::vector<QMetaObject::Connection> following_;
  bool loading_ = true;
  bool playing_ = false;
  bool started_ = false;
  bool closed_ = false;
  std::optional<QString> error_;
  std::chrono::milliseconds position_{0};
  std::chrono::milliseconds total_{0};
  std::optional<double> drag_;
};

}  // namespace tavu
