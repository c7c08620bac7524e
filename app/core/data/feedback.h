#pragma once
// The feedback recordings: what callers left in the organisation's feedback boxes, and the boxes.

#include "core/api/json.h"
#include "core/api/voicemail.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>

namespace tavu {

struct FeedbackItem {
  QString id;
  QString boxId;
  QString boxName;
  QString flowName;  // the call flow in which it was left
  QDateTime createdAt;  // local date and time
  std::int64_t duration = 0;  // whole seconds
  bool isNew = false;
  QList<ListenedBy> listenedBy;

  // Fails with a JsonTypeError unless `json` is an object with a text "id"; the other keys may be
  // absent or null, but not of another type.
  static FeedbackItem fromJson(const Json &json);

  bool operator==(const FeedbackItem &) const = default;
};

struct FeedbackBox {
  QString id;
  QString name;

  bool operator==(const FeedbackBox &) const = default;
};

// One answer of the server: the recordings and the boxes, both in the server's order.
struct FeedbackData {
  QList<FeedbackItem> recordings;
  QList<FeedbackBox> boxes;

  // Any element of "recordings" or "boxes" that cannot be read fails the whole answer.
  static FeedbackData fromJson(const Json &json);

  bool operator==(const FeedbackData &) const = default;
};

// How many of the recordings are new.
int unreadFeedbackCount(const FeedbackData &data);

}  // namespace tavu
