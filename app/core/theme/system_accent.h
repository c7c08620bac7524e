#pragma once
// Following the system's accent colour (the settings switch "Use system accent color"): the switch
// kept in appearance.json, the colour read from the system and published as systemAccentColor(),
// and read again whenever the app comes back to the foreground.

#include "core/prefs/preference_file.h"
#include "platform/state/state.h"

#include <QColor>
#include <QString>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace tavu {

// The colour of the registry value HKCU\Software\Microsoft\Windows\DWM "AccentColor" as the
// toolkit reads it: a DWORD stored as 0xAABBGGRR (the alpha is ignored); nothing when the value is
// missing or not a number that fits in 32 bits.
std::optional<QColor> accentFromDwmValue(const QVariant &value);

// Reads the system's accent colour, or nothing. On Windows from the registry; on Linux through the
// desktop portal's "accent-color" where the desktop offers one; elsewhere nothing.
using SystemAccentReader = std::function<QCoro::Task<std::optional<QColor>>()>;
QCoro::Task<std::optional<QColor>> readSystemAccent();

struct SystemAccentEnv {
  std::shared_ptr<const PreferenceFile> file;  // appearance.json
  SystemAccentReader read;
};
std::shared_ptr<const SystemAccentEnv> defaultSystemAccentEnv();
inline const auto systemAccentEnvProvider = state::Provider<std::shared_ptr<const SystemAccentEnv>>(
    QStringLiteral("systemAccentEnvProvider"), [](state::Ref &) { return defaultSystemAccentEnv(); });

// The switch as it takes effect (on only when the user turned it on and a colour was read), with
// the colour, so that a changed colour notifies the watchers although the switch stays on.
struct SystemAccentState {
  bool on = false;
  std::optional<QRgb> color;
  friend bool operator==(const SystemAccentState &, const SystemAccentState &) = default;
};

class SystemAccentController : public state::Notifier<SystemAccentState> {
 public:
  SystemAccentState build(state::Ref &ref) override;
  // Applies the switch, then stores the state it produced.
  QCoro::Task<void> set(bool on);
  // Reads the colour again while the switch is on; a failed read keeps the previous colour.
  QCoro::Task<void> refresh();

 private:
  QCoro::Task<void> load();
  // Reads the colour when `on`; lands only while no later choice was made.
  QCoro::Task<bool> apply(bool on, int generation);

  std::shared_ptr<const SystemAccentEnv> env_;
  int generation_ = 0;
};

inline const auto systemAccentProvider =
    state::NotifierProvider<SystemAccentController>(QStringLiteral("systemAccentProvider"));

}  // namespace tavu
