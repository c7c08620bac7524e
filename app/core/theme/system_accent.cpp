/*
 * Reads the system accent colour and keeps a stored switch that decides whether the app follows
 * it. accentFromDwmValue turns the Windows registry value into a colour, colorFromPortalReply does
 * the same for the portal reply, and readSystemAccent picks the path for the platform.
 * SystemAccentController builds its state from the shared systemAccentColor(). It loads the stored
 * switch on the next turn of the event loop and reads the colour again on each return to the
 * foreground. Each choice is stamped with generation_, so a read that finishes after a newer
 * choice is dropped.
 */
#include "core/theme/system_accent.h"

#include "core/theme/accent.h"
#include "platform/async/detach_task.h"

#include <QGuiApplication>
#include <QLoggingCategory>

#ifdef Q_OS_WIN
#include <QSettings>
#else
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusArgument>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <qcoro/qcorosignal.h>
#endif

Q_LOGGING_CATEGORY(lcTheme, "tavu.theme")

namespace tavu {
namespace {

#ifndef Q_OS_WIN
// The portal answers Read with a variant holding a variant holding (ddd), each 0..1.
std::optional<QColor> colorFromPortalReply(const QDBusMessage &reply) {
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
  QVariant value = reply.arguments().first();
  // Every layer of QDBusVariant is peeled off; what remains must be a QDBusArgument that carries
  // the structure.
  while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>()) {
    value = value.value<QDBusVariant>().variant();
  }
  if (value.userType() != qMetaTypeId<QDBusArgument>()) return std::nullopt;
  const QDBusArgument argument = value.value<QDBusArgument>();
  double r = -1, g = -1, b = -1;
  argument.beginStructure();
  argument >> r >> g >> b;
  argument.endStructure();
  auto inRange = [](double v) { return v >= 0.0 && v <= 1.0; };
  if (!inRange(r) || !inRange(g) || !inRange(b)) return std::nullopt;  // the portal's "unset"
  return QColor::fromRgbF(float(r), float(g), float(b));
}
#endif

}  // namespace

std::optional<QColor> accentFromDwmValue(const QVariant &value) {
  bool ok = false;
  const qlonglong number = value.toLongLong(&ok);
  // The toolkit hands a DWORD over as a signed 32-bit number.
  if (!value.isValid() || !ok || number < INT32_MIN || number > UINT32_MAX) return std::nullopt;
  // A negative signed value wraps back to its bit pattern. For example, -6465024 becomes
  // 0xFF9D5A00, which gives red 0x00, green 0x5A and blue 0x9D; the top byte is dropped.
  const quint32 bits = quint32(number);
  return QColor(int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF));
}

QCoro::Task<std::optional<QColor>> readSystemAccent() {
  // Any exception from either path becomes "no colour", so callers only ever see an empty
  // optional.
  try {
#ifdef Q_OS_WIN
    const QSettings dwm(QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\DWM"), QSettings::NativeFormat);
    co_return accentFromDwmValue(dwm.value(QStringLiteral("AccentColor")));
#else
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) co_return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("accent-color");
    // The watcher lives in this coroutine's frame. The wait is skipped when the reply has already
    // arrived.
    QDBusPendingCallWatcher watcher(bus.asyncCall(call, 2000));
    if (!watcher.isFinished()) co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
    co_return colorFromPortalReply(watcher.reply());
#endif
  } catch (...) {
    co_return std::nullopt;
  }
}

std::shared_ptr<const SystemAccentEnv> defaultSystemAccentEnv() {
  // One environment is created on the first call and shared by every container that doesn't
  // override the provider.
  static const auto env = std::make_shared<const SystemAccentEnv>(
      SystemAccentEnv{std::make_shared<const PreferenceFile>(QStringLiteral("appearance.json")), &readSystemAccent});
  return env;
}

SystemAccentState SystemAccentController::build(state::Ref &ref) {
  env_ = ref.read(systemAccentEnvProvider);
  // Only a GUI application reports state changes. The connection is tied to ref.lifetime(), so it
  // ends with the provider.
  if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
    QObject::connect(app, &QGuiApplication::applicationStateChanged, ref.lifetime(), [this](Qt::ApplicationState s) {
      // Each return to the foreground reads the colour again; a failure is logged under tavu.theme
      // instead of being thrown.
      if (s == Qt::ApplicationActive) detachTask(lcTheme, "system accent failed", refresh());
    });
  }
  // The file is read on the next turn of the event loop, after this build has returned.
  QMetaObject::invokeMethod(ref.lifetime(), [this] { detachTask(lcTheme, "system accent failed", load()); }, Qt::QueuedConnection);
  // The first state starts from the colour already published, so it is on only if a colour is set
  // when the provider is built.
  const std::optional<QColor> color = systemAccentColor();
  return SystemAccentState{color.has_value(), color ? std::optional<QRgb>(color->rgba()) : std::nullopt};
}

QCoro::Task<void> SystemAccentController::load() {
  // The generation is taken before the file is read, so a set() made in the meantime wins.
  const int generation = generation_;
  const nlohmann::ordered_json saved = env_->file->read();
  const auto it = saved.find("systemAccent");
  // Only a JSON boolean true turns the switch on. Any other content leaves the state that build()
  // returned.
  if (it != saved.end() && it->is_boolean() && it->get<bool>()) co_await apply(true, generation);
}

QCoro::Task<bool> SystemAccentController::apply(bool on, int generation) {
  std::optional<QColor> color;
  // Turning off makes no read, so color stays empty and the shared colour is cleared below.
  if (on) color = co_await env_->read();
  // A later choice (or a disposed provider) wins over this read.
  if (!mounted() || generation != generation_) co_return false;
  setSystemAccentColor(color);
  // Turning on when no colour could be read leaves the switch off in effect.
  const bool effective = on && color.has_value();
  setState(SystemAccentState{effective, color ? std::optional<QRgb>(color->rgba()) : std::nullopt});
  co_return true;
}

QCoro::Task<void> SystemAccentController::set(bool on) {
  // Bumping the generation makes every pending load, apply or refresh stale.
  const int generation = ++generation_;
  const auto env = env_;
  if (!co_await apply(on, generation)) co_return;
  // Stores the effective state rather than `on`, so asking for on without a colour saves false.
  env->file->replace({{"systemAccent", state().on}});
}

QCoro::Task<void> SystemAccentController::refresh() {
  // While the switch is off, no read is made at all.
  if (!state().on) co_return;
  const int generation = generation_;
  const std::optional<QColor> color = co_await env_->read();
  // The read is dropped if a newer choice came, the switch went off, or the read failed; in each
  // case the previous colour stays.
  if (!mounted() || generation != generation_ || !state().on || !color) co_return;
  // An unchanged colour stops here, so watchers aren't notified.
  if (systemAccentColor() && systemAccentColor()->rgba() == color->rgba()) co_return;
  setSystemAccentColor(color);
  setState(SystemAccentState{true, color->rgba()});
}

}  // namespace tavu
