/*
 * Parses the server's feedback answer into recordings and boxes, and counts the new recordings.
 * FeedbackData::fromJson walks the optional "recordings" and "boxes" lists and gives each
 * recording to FeedbackItem::fromJson. A malformed element therefore throws out of the whole
 * parse.
 */
#include "core/data/feedback.h"

#include "core/api/json_read.h"

#include <algorithm>

namespace tavu {

FeedbackItem FeedbackItem::fromJson(const Json &json) {
  json::requireObject(json, "recordings item");
  FeedbackItem item;
  item.id = json::requireString(json, "id");
  item.boxId = json::stringOr(json, "boxId");
  item.boxName = json::stringOr(json, "boxName");
  item.flowName = json::stringOr(json, "flowName");
  item.createdAt = json::localTime(json::secondsOr(json, "createdAt"));
  item.duration = json::secondsOr(json, "duration");
  const Json *status = json::find(json, "status");
  // Only a text status equal to "new" sets isNew. A missing, null, non-text or other status leaves
  // it false.
  item.isNew = status && status->is_string() && status->get_ref<const std::string &>() == "new";
  item.listenedBy = parseListeners(json);
  return item;
}

FeedbackData FeedbackData::fromJson(const Json &json) {
  json::requireObject(json, "feedback");
  FeedbackData data;
  if (const Json *recordings = json::optList(json, "recordings"))
    for (const Json &item : *recordings) data.recordings.append(FeedbackItem::fromJson(item));
  // A missing "boxes" list leaves no boxes, just as a missing "recordings" list leaves no
  // recordings.
  if (const Json *boxes = json::optList(json, "boxes")) {
    for (const Json &box : *boxes) {
      json::requireObject(box, "boxes item");
      data.boxes.append(FeedbackBox{json::stringOr(box, "id"), json::stringOr(box, "name")});
    }
  }
  return data;
}

int unreadFeedbackCount(const FeedbackData &data) {
  return int(std::count_if(data.recordings.begin(), data.recordings.end(), [](const FeedbackItem &r) { return r.isNew; }));
}

}  // namespace tavu
