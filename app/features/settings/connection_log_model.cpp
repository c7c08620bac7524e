/*
 * Mirrors the engine's log provider into a string list model. Each new list is copied and
 * signalled only when it differs, and toggle flips the expanded flag.
 */
#include "features/settings/connection_log_model.h"

#include "core/sip/sip_providers.h"

namespace tavu {

ConnectionLogModel::ConnectionLogModel(QObject *parent) : state::ViewModel(parent), lines_(this) {}

void ConnectionLogModel::toggle() {
  expanded_ = !expanded_;
  emit expandedChanged();
}

void ConnectionLogModel::attached(state::Container &container) {
  watch(sipLogProvider, [this](const QStringList &lines) {
    if (lines == lines_.stringList()) return;
    lines_.setStringList(lines);
    emit linesChanged();
  });
  Q_UNUSED(container);
}

}  // namespace tavu

#include "moc_connection_log_model.cpp"
