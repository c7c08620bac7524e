// GLib headers first: they use the word Qt defines as the signals keyword.
#include <gst/gst.h>

#include "platform/webrtc/audio_devices.h"

#include "platform/webrtc/loop_relay.h"
#include "platform/webrtc/webrtc_media_factory.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcMedia)

namespace tavu::media {

namespace {

// Returns empty for null props or a missing key, so the callers can try the next key on isEmpty.
QString stringProperty(GstStructure *props, const char *key) {
  const gchar *v = props ? gst_structure_get_string(props, key) : nullptr;
  return v ? QString::fromUtf8(v) : QString();
}

// The sound system's own name of the device: what it keeps across runs and reboots.
QString stableId(GstDevice *device, GstStructure *props) {
  // The property is looked up on the class first because g_object_get warns about a property the
  // object does not have.
  if (g_object_class_find_property(G_OBJECT_GET_CLASS(device), "internal-name")) {
    gchar *name = nullptr;
    g_object_get(device, "internal-name", &name, nullptr);
    const QString id = QString::fromUtf8(name ? name : "");
    g_free(name);
    if (!id.isEmpty()) return id;
  }
  // Tried in order, first non-empty wins; the last resort is the display name, which can be empty.
  for (const char *key : {"device.id", "device.strid", "device.guid", "node.name", "alsa.card_name"}) {
    const QString id = stringProperty(props, key);
    if (!id.isEmpty()) return id;
  }
  gchar *display = gst_device_get_display_name(device);
  const QString id = QString::fromUtf8(display ? display : "");
  g_free(display);
  return id;
}

}  // namespace

AudioDevices::AudioDevices(QObject *parent) : QObject(parent), relay_(LoopRelay::create(this)) { ensureGstreamer(); }

AudioDevices::~AudioDevices() {
  // Removing the sync handler below calls its destroy notify, which deletes the Watch and its
  // share of relay_.
  relay_->close();
  if (monitor_) {
    gst_device_monitor_stop(monitor_);
    GstBus *bus = gst_device_monitor_get_bus(monitor_);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(monitor_);
  }
  // One owned reference per listed device, taken in refresh.
  for (GstDevice *d : handles_) gst_object_unref(d);
}

// Both an empty id and "default" stand for the system default.
bool AudioDevices::isDefault(const QString &id) { return id.isEmpty() || id == QLatin1String("default"); }

// The monitor keeps running: its providers follow the sound system, and every device that comes
// or goes has the list read again on the loop.
void AudioDevices::startWatching() {
  // Returns at once once running, since refresh calls it every time.
  if (monitor_) return;
  GstDeviceMonitor *monitor = gst_device_monitor_new();
  gst_device_monitor_add_filter(monitor, "Audio/Source", nullptr);
  gst_device_monitor_add_filter(monitor, "Audio/Sink", nullptr);
  GstBus *bus = gst_device_monitor_get_bus(monitor);
  struct Watch {
    std::shared_ptr<LoopRelay> relay;
    AudioDevices *devices;
  };
  // Runs on the thread that posts each message, so it only posts devicesChanged to the loop
  // through the relay; every message, handled or not, is unreffed and dropped so nothing queues on
  // the bus.
  gst_bus_set_sync_handler(
      bus,
      [](GstBus *, GstMessage *message, gpointer data) -> GstBusSyncReply {
        const auto type = GST_MESSAGE_TYPE(message);
        if (type == GST_MESSAGE_DEVICE_ADDED || type == GST_MESSAGE_DEVICE_REMOVED || type == GST_MESSAGE_DEVICE_CHANGED) {
          auto *watch = static_cast<Watch *>(data);
          AudioDevices *devices = watch->devices;
          watch->relay->post([devices] { devices->devicesChanged(); });
        }
        gst_message_unref(message);
        return GST_BUS_DROP;
      },
      new Watch{relay_, this}, [](gpointer data) { delete static_cast<Watch *>(data); });
  gst_object_unref(bus);
  // On failure monitor_ stays null, so a later refresh starts over.
  if (!gst_device_monitor_start(monitor)) {
    gst_object_unref(monitor);
    throw AudioDeviceError("the sound system did not answer");
  }
  monitor_ = monitor;
}

void AudioDevices::refresh() {
  // If this throws, devices_ and handles_ keep their previous contents.
  startWatching();
  // Returns a new list holding a reference to each device; both are released at the end.
  GList *list = gst_device_monitor_get_devices(monitor_);

  QList<AudioDevice> inputs, outputs;
  QList<GstDevice *> inputHandles, outputHandles;
  // The monitor lists the newest first; the sound system's order is the reverse.
  list = g_list_reverse(list);
  for (GList *l = list; l; l = l->next) {
    GstDevice *device = GST_DEVICE(l->data);
    GstStructure *props = gst_device_get_properties(device);
    const bool input = gst_device_has_classes(device, "Audio/Source");
    // A speaker's monitor is listed as a source; it is not a microphone.
    const bool monitorSource = stringProperty(props, "device.class") == QLatin1String("monitor");
    // Monitor sources are listed as neither inputs nor outputs.
    if (!monitorSource) {
      gchar *display = gst_device_get_display_name(device);
      AudioDevice d{stableId(device, props), input ? QStringLiteral("audioinput") : QStringLiteral("audiooutput"),
                    QString::fromUtf8(display ? display : "")};
      g_free(display);
      (input ? inputs : outputs) << d;
      (input ? inputHandles : outputHandles) << GST_DEVICE(gst_object_ref(device));
    }
    if (props) gst_structure_free(props);
  }
  // Kept devices hold their own reference from gst_object_ref, so freeing the list's references
  // leaves them valid.
  g_list_free_full(list, gst_object_unref);
  for (GstDevice *d : handles_) gst_object_unref(d);
  // Both lists are joined in the same order, inputs then outputs, so index i of devices_ matches
  // index i of handles_.
  devices_ = inputs + outputs;
  handles_ = inputHandles + outputHandles;
}

QString AudioDevices::inUse(const QString &chosen, const QString &kind) const {
  // A chosen id that is no longer listed gives empty, meaning the system default.
  return isDefault(chosen) || !find(chosen, kind) ? QString() : chosen;
}

// The choices stay; what changes is whether each chosen device is there to be used.
void AudioDevices::devicesChanged() {
  // Read before refresh so old and new can be compared: chosen mic "x" listed gives "x"; x
  // unplugged, refresh gives "", so inputChanged fires and the log says "went away".
  const QString input = inputInUse();
  const QString output = outputInUse();
  try {
    refresh();
  } catch (const AudioDeviceError &e) {
    qCWarning(lcMedia) << "the audio devices could not be listed again:" << e.what();
    // On failure the old lists stay and no signal is sent.
    return;
  }
  if (inputInUse() != input) {
    // input is the previous in-use value: empty there means the device was missing and has come
    // back.
    qCInfo(lcMedia) << "the chosen microphone" << input_ << (input.isEmpty() ? "is back" : "went away");
    emit inputChanged();
  }
  if (outputInUse() != output) {
    qCInfo(lcMedia) << "the chosen speaker" << output_ << (output.isEmpty() ? "is back" : "went away");
    emit outputChanged();
  }
}

QCoro::Task<QList<AudioDevice>> AudioDevices::enumerateDevices() {
  refresh();
  co_return devices_;
}

// A linear search; null when the id is missing or before the first refresh.
GstDevice *AudioDevices::find(const QString &id, const QString &kind) const {
  for (qsizetype i = 0; i < devices_.size(); ++i)
    if (devices_[i].id == id && devices_[i].kind == kind) return handles_[i];
  return nullptr;
}

void AudioDevices::select(const QString &id, const QString &kind, QString &chosen) {
  if (!isDefault(id)) {
    // Lists again only when the id is unknown, which picks up a device plugged in since the last
    // list and starts the monitor on first use.
    if (!find(id, kind)) refresh();
    if (!find(id, kind)) throw AudioDeviceError(QStringLiteral("no %1 device %2").arg(kind, id).toStdString());
  }
  const QString next = isDefault(id) ? QString() : id;
  // Choosing the same device again emits nothing.
  if (next == chosen) return;
  chosen = next;
  emit(kind == QLatin1String("audioinput") ? inputChanged() : outputChanged());
}

QCoro::Task<void> AudioDevices::selectAudioInput(QString id) {
  select(id, QStringLiteral("audioinput"), input_);
  co_return;
}

QCoro::Task<void> AudioDevices::selectAudioOutput(QString id) {
  select(id, QStringLiteral("audiooutput"), output_);
  co_return;
}

GstElement *AudioDevices::createSource(bool systemDefault) {
  // The system default is used when asked for, when nothing is chosen, when the chosen device is
  // missing, or when creating its element fails.
  if (GstDevice *d = systemDefault || isDefault(input_) ? nullptr : find(input_, QStringLiteral("audioinput")))
    if (GstElement *e = gst_device_create_element(d, nullptr)) return e;
  return gst_element_factory_make("autoaudiosrc", nullptr);
}

GstElement *AudioDevices::createSink(bool systemDefault) {
  if (GstDevice *d = systemDefault || isDefault(output_) ? nullptr : find(output_, QStringLiteral("audiooutput")))
    if (GstElement *e = gst_device_create_element(d, nullptr)) return e;
  return gst_element_factory_make("autoaudiosink", nullptr);
}

}  // namespace tavu::media

#include "moc_audio_devices.cpp"
