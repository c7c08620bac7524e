/*
 * Merges calls to setLastRowOpen into one queued update that applies the latest request and emits
 * only when the flag really changes.
 */
#include "core/widgets/settings_section.h"

namespace tavu {

void SettingsSectionState::setLastRowOpen(bool open) {
  requested_ = open;
  if (pending_) return;
  pending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        pending_ = false;
        if (requested_ == lastRowOpen_) return;
        lastRowOpen_ = requested_;
        emit lastRowOpenChanged();
      },
      Qt::QueuedConnection);
}

}  // namespace tavu

#include "moc_settings_section.cpp"
