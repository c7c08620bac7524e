#pragma once
// The rules of the feedback list: which recordings the box and new-only filters keep, the box
// choices, and the texts of a card.

#include "core/data/feedback.h"
#include "core/widgets/option_list.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

namespace tavu {

// The clip player's id of a recording's clip.
QString feedbackClipId(const QString &recordingId);

// In server order: the recordings of the box (every box for the empty text), only the new ones
// when `newOnly`.
QList<FeedbackItem> keptRecordings(const QList<FeedbackItem> &recordings, const QString &box, bool newOnly);

// The box filter's choices: "All boxes" (the empty value), then each box in server order; none
// when the answer lists no box.
QList<SelectOption> boxOptions(const QList<FeedbackBox> &boxes);

// The card's muted line (English pieces joined with " · "): the flow, when, the length in words.
QString feedbackDetails(const FeedbackItem &item, const QDateTime &now, const QTimeZone &zone);

}  // namespace tavu
