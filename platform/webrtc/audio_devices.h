#pragma once
// The computer's microphones and speakers (GstDeviceMonitor) and the one chosen for calls.
// Ids are the sound system's own device names, so they stay the same from run to run; an empty
// id (or "default") is the system's default device.
//
// Once listed, the devices are watched: when a chosen device goes away, or comes back, the
// device in use changes (inputChanged / outputChanged) while the choice stays as it was, so
// running calls go over to the system's default and back to the chosen device when it returns.

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <stdexcept>

typedef struct _GstElement GstElement;
typedef struct _GstDevice GstDevice;
typedef struct _GstDeviceMonitor GstDeviceMonitor;

namespace tavu::media {

class LoopRelay;

struct AudioDevice {
  QString id;
  QString kind;   // "audioinput" or "audiooutput"
  QString label;  // the name the sound system shows

  bool operator==(const AudioDevice &) const = default;
};

class AudioDeviceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class AudioDevices : public QObject {
  Q_OBJECT
 public:
  explicit AudioDevices(QObject *parent = nullptr);
  ~AudioDevices() override;

  // Inputs first, then outputs, each in the sound system's order. Throws AudioDeviceError.
  QCoro::Task<QList<AudioDevice>> enumerateDevices();
  // Throws AudioDeviceError for an id that is not listed. Calls started afterwards use the
  // device; running calls switch to it (inputChanged / outputChanged).
  QCoro::Task<void> selectAudioInput(QString id);
  QCoro::Task<void> selectAudioOutput(QString id);

  QString selectedInput() const { return input_; }
  QString selectedOutput() const { return output_; }
  // The chosen device while it is there, else empty (the system default).
  QString inputInUse() const { return inUse(input_, QStringLiteral("audioinput")); }
  QString outputInUse() const { return inUse(output_, QStringLiteral("audiooutput")); }

  // A new element for the device in use, or for the system default.
  GstElement *createSource(bool systemDefault = false);
  GstElement *createSink(bool systemDefault = false);

 signals:
  // The device that calls should use now (a choice, or a chosen device gone or back).
  void inputChanged();
  void outputChanged();

 private:
  void refresh();
  void startWatching();
  void devicesChanged();
  QString inUse(const QString &chosen, const QString &kind) const;
  void select(const QString &id, const QString &kind, QString &chosen);
  GstDevice *find(const QString &id, const QString &kind) const;
  static bool isDefault(const QString &id);

  QList<AudioDevice> devices_;
  QList<GstDevice *> handles_;  // parallel to devices_, owned references
  GstDeviceMonitor *monitor_ = nullptr;  // running once the devices were first listed
  std::shared_ptr<LoopRelay> relay_;
  QString input_;
  QString output_;
};

}  // namespace tavu::media
