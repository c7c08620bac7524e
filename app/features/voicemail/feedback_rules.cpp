#include "features/voicemail/feedback_rules.h"

#include "core/call_ui/time_format.h"

#include <QStringList>

namespace tavu {

QString feedbackClipId(const QString &recordingId) { return QStringLiteral("feedback-") + recordingId; }

QList<FeedbackItem> keptRecordings(const QList<FeedbackItem> &recordings, const QString &box, bool newOnly) {
  QList<FeedbackItem> out;
  for (const FeedbackItem &item : recordings)
    if ((box.isEmpty() || item.boxId == box) && (!newOnly || item.isNew)) out.append(item);
  return out;
}

QList<SelectOption> boxOptions(const QList<FeedbackBox> &boxes) {
  if (boxes.isEmpty()) return {};
  QList<SelectOption> out{{QString(), QStringLiteral("All boxes")}};
  for (const FeedbackBox &box : boxes) out.append({box.id, box.name});
  return out;
}

QString feedbackDetails(const FeedbackItem &item, const QDateTime &now, const QTimeZone &zone) {
  QStringList pieces;
  if (!item.flowName.isEmpty()) pieces << item.flowName;
  pieces << formatWhen(item.createdAt, now, zone) << formatDurationWords(std::chrono::seconds(item.duration));
  return pieces.join(QStringLiteral(" · "));
}

}  // namespace tavu
