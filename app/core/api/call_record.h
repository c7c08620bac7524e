#pragma once
// One call of the call history as the user sees it. Which way it went, which number to show and
// whether it was answered, answered by a colleague or missed are decided once, when it is read.

#include "core/api/json.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace tavu {

enum class CallRecordDirection { inbound, outbound, internal };

struct CallRecord {
  std::optional<QString> ourNumber;
  std::optional<QString> prefix;  // the alias prefix split off the shown number
  std::optional<QString> inboundDid;
  std::optional<QString> ourExtension;
  // Set only when a colleague answered: the colleague's name, or empty when none is known.
  std::optional<QString> answeredBy;
  QString outcome;  // upper case, empty when absent
  QString id;
  QDateTime startedAt;
  std::int64_t duration = 0;  // whole seconds
  CallRecordDirection direction = CallRecordDirection::internal;
  QString number;  // never empty: "Unknown" stands in
  std::optional<QString> name;
  bool answered = false;
  bool active = false;
  QStringList recordings;  // recording channels the server holds

  // "busy", "noAnswer" or "failed" for an outgoing or internal call that did not connect.
  std::optional<QString> notConnected() const;

  // The one definition of a missed call: inbound, not answered, not in progress, and not
  // answered by a colleague.
  bool missed() const;

  static CallRecord fromJson(const Json &json, const QSet<QString> &ownExtensions);

  bool operator==(const CallRecord &) const = default;
};

}  // namespace tavu
