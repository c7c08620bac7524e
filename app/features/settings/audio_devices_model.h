#pragma once
// The "Microphone and speaker" card: the devices listed once when the card starts, the choices
// of each select, and the card's error row. The chosen devices belong to the run's
// CallAudioDevices, so they outlive the card and apply to every call.

#include "core/sip/call_audio_devices.h"
#include "core/widgets/option_list.h"
#include "platform/state/state.h"

#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace tavu {

class AudioDevicesModel : public state::ViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QAbstractItemModel *inputs READ inputs CONSTANT)
  Q_PROPERTY(QAbstractItemModel *outputs READ outputs CONSTANT)
  Q_PROPERTY(bool hasInputs READ hasInputs NOTIFY listedChanged)
  Q_PROPERTY(bool hasOutputs READ hasOutputs NOTIFY listedChanged)
  // The chosen device ids; undefined for the system default.
  Q_PROPERTY(QVariant input READ input NOTIFY chosenChanged)
  Q_PROPERTY(QVariant output READ output NOTIFY chosenChanged)
  // English (translated at display); empty while nothing failed.
  Q_PROPERTY(QString error READ error NOTIFY errorChanged)

 public:
  explicit AudioDevicesModel(QObject *parent = nullptr);

  OptionList *inputs() { return &inputs_; }
  OptionList *outputs() { return &outputs_; }
  bool hasInputs() const { return inputs_.rowCount() > 0; }
  bool hasOutputs() const { return outputs_.rowCount() > 0; }
  QVariant input() const;
  QVariant output() const;
  QString error() const { return error_; }

  // A select's choice: a device id, or undefined/null for "System default". The choice is kept
  // once the media stack has switched to it.
  Q_INVOKABLE void chooseInput(const QVariant &id) { choose(QStringLiteral("audioinput"), id); }
  Q_INVOKABLE void chooseOutput(const QVariant &id) { choose(QStringLiteral("audiooutput"), id); }

 signals:
  void listedChanged();
  void chosenChanged();
  void errorChanged();

 protected:
  void attached(state::Container &container) override;

 private:
  void choose(const QString &kind, const QVariant &id);
  void setError(const QString &error);

  CallAudioDevices *devices_ = nullptr;
  QList<MediaDevice> listed_;
  OptionList inputs_;
  OptionList outputs_;
  QString error_;
};

}  // namespace tavu
