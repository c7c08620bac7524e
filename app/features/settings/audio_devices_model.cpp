/*
 * Backs the audio device card. attach takes the run's CallAudioDevices from its provider, then
 * lists the devices once in a detached coroutine that fills the input and output option lists.
 * choose switches the media stack and only afterwards stores the choice on CallAudioDevices. Both
 * coroutines reach the model only through a QPointer, so a card destroyed while they await is left
 * untouched.
 */
#include "features/settings/audio_devices_model.h"

#include "features/settings/settings_rules.h"

#include <QPointer>

namespace tavu {
namespace {

// A missing id, the system default, becomes an invalid QVariant, which QML reads as undefined.
QVariant chosenValue(const std::optional<QString> &id) { return id ? QVariant(*id) : QVariant(); }

}  // namespace

AudioDevicesModel::AudioDevicesModel(QObject *parent) : state::ViewModel(parent), inputs_(this), outputs_(this) {}

QVariant AudioDevicesModel::input() const { return devices_ ? chosenValue(devices_->chosenInput) : QVariant(); }
QVariant AudioDevicesModel::output() const { return devices_ ? chosenValue(devices_->chosenOutput) : QVariant(); }

void AudioDevicesModel::setError(const QString &error) {
  error_ = error;
  emit errorChanged();
}

void AudioDevicesModel::attached(state::Container &container) {
  devices_ = container.read(callAudioDevicesProvider);
  emit chosenChanged();
  QPointer<AudioDevicesModel> self(this);
  // This coroutine lambda captures nothing and takes self and devices as parameters. Captures live
  // in the lambda object, which is destroyed at the end of this statement, while parameters are
  // copied into the coroutine frame.
  [](QPointer<AudioDevicesModel> self, CallAudioDevices *devices) -> QCoro::Task<> {
    try {
      const QList<MediaDevice> listed = co_await devices->enumerate();
      if (!self) co_return;
      self->listed_ = listed;
      self->inputs_.setRows(deviceOptions(listed, QStringLiteral("audioinput")));
      self->outputs_.setRows(deviceOptions(listed, QStringLiteral("audiooutput")));
      emit self->listedChanged();
    } catch (const std::exception &e) {
      if (self) self->setError(QStringLiteral("Could not list audio devices (%1).").arg(QString::fromUtf8(e.what())));
    } catch (...) {
      if (self) self->setError(QStringLiteral("Could not list audio devices (unknown error)."));
    }
  }(self, devices_);
}

void AudioDevicesModel::choose(const QString &kind, const QVariant &id) {
  if (!devices_) return;
  // undefined or null becomes nullopt, which stands for the system default.
  const std::optional<QString> choice = isNoValue(id) ? std::nullopt : std::optional<QString>(id.toString());
  const QString target = deviceToSelect(choice, listed_, kind);
  const bool input = kind == QLatin1String("audioinput");
  QPointer<AudioDevicesModel> self(this);
  [](QPointer<AudioDevicesModel> self, CallAudioDevices *devices, bool input, QString target,
     std::optional<QString> choice) -> QCoro::Task<> {
    try {
      // "System default" is switched to as well: the stack's empty id is its default device.
      if (input)
        co_await devices->selectInput(target);
      else
        co_await devices->selectOutput(target);
      (input ? devices->chosenInput : devices->chosenOutput) = choice;
      if (self) emit self->chosenChanged();
    } catch (const std::exception &e) {
      if (self) self->setError(QStringLiteral("Could not switch device (%1).").arg(QString::fromUtf8(e.what())));
    } catch (...) {
      if (self) self->setError(QStringLiteral("Could not switch device (unknown error)."));
    }
  }(self, devices_, input, target, choice);
}

}  // namespace tavu

#include "moc_audio_devices_model.cpp"
