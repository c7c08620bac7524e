// The phone API of the test telephone system: its route table and handlers.

#include "tools/phone-system/phone_system.h"

#include "tools/phone-system/wav.h"

#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace tavu::phonesystem {
namespace {

// Path captures arrive still percent-encoded, because the server keeps the request target raw, so
// each capture used as an id is decoded here before it is compared with fixture strings.
QString decoded(const QByteArray &part) { return QUrl::fromPercentEncoding(part); }

// Whether the list under `list` of that fixture has an item of that id.
bool listed(const Json &fixture, const char *list, const QString &id) {
  // A missing list becomes an empty array, so the answer is false rather than an error. An item
  // whose "id" is not a string compares as an empty string.
  const Json items = fixture.value(list, Json::array());
  return std::any_of(items.begin(), items.end(), [&](const Json &item) { return text(item, "id") == id.toStdString(); });
}

}  // namespace

// Registers every route of the phone API on api_, chaining each add call. Handlers that change
// state write into fixtures_ or the member fields, so later GET routes serve the changed data.
void PhoneSystem::addApiRoutes() {
  // One shared 404 answer, captured by value in the voicemail, feedback and greeting audio routes.
  const Answer noRecording{404, errorBody("This recording is no longer available.")};

  // Both routes go through signIn. The flag picks the check: login compares user name and
  // password, while provision compares the connection code.
  api_.add("POST", "login", {[this](const Call &call) { return signIn(call.body, true); }, true, false})
      .add("POST", "provision", {[this](const Call &call) { return signIn(call.body, false); }, true, false})
      // Only a scripted status reaches here for the event stream (an open stream is served before).
      .add("GET", "events", Route::plain([](const Call &) { return Answer{200, {}, "text/event-stream"}; }))
      .add("GET", "me", Route::plain([this](const Call &) { return Answer{200, dump(profile())}; }))
      .add("POST", "logout", Route::json([this](const Call &call) {
             // Drops the first seven bytes of the Authorization value, the length of a "Bearer "
             // prefix, so only the token itself is removed from tokens_.
             tokens_.remove(QString::fromUtf8(call.request.header("Authorization").mid(7)));
             return Answer{200, "{}"};
           }))
      .add("GET", "directory", Route::plain([this](const Call &) { return Answer{200, dump(fixture("directory"))}; }))
      .add("GET", "status", Route::plain([this](const Call &) { return Answer{200, dump(status_)}; }))
      .add("POST", "status", Route::json([this](const Call &call) {
             // A missing "minutes" counts as 0. Any value above 0 sets "until" to now() plus
             // minutes times 60 (15 minutes adds 900), and 0 or less stores an "until" of 0.
             const std::int64_t minutes = call.body.value("minutes", std::int64_t(0));
             status_ = Json::object({{"status", text(call.body, "status")}, {"until", minutes > 0 ? now() + minutes * 60 : 0}});
             return Answer{200, "{}"};
           }))
      .add("GET", "history", Route::plain([this](const Call &call) { return history(call.request); }))
      .add("GET", "voicemails", Route::plain([this](const Call &) { return Answer{200, dump(fixture("voicemails"))}; }))
      .add("POST", "voicemails", Route::json([this](const Call &call) {
             // Edits the live fixture through fixtures_ rather than the const fixture() copy, so
             // the change shows in the next GET voicemails.
             return recordAction(fixtures_["voicemails"]["voicemails"], call.body);
           }))
      .add("GET", "voicemails/*/audio", Route::plain([this, noRecording](const Call &call) {
             // captures[0] is the segment that matches the "*" between "voicemails/" and "/audio".
             const QString id = decoded(call.captures[0]);
             return listed(fixture("voicemails"), "voicemails", id) ? Answer{200, voicemailAudio(id), "audio/wav"} : noRecording;
           }))
      .add("GET", "feedback", Route::plain([this](const Call &) { return Answer{200, dump(fixture("feedback"))}; }))
      .add("POST", "feedback", Route::json([this](const Call &call) {
             return recordAction(fixtures_["feedback"]["recordings"], call.body);
           }))
      .add("GET", "feedback/*/audio", Route::plain([this, noRecording](const Call &call) {
             // Every listed feedback recording gets the same fixed clip; only ids missing from
             // "recordings" get the 404.
             return listed(fixture("feedback"), "recordings", decoded(call.captures[0]))
                        ? Answer{200, makeWav(500, 523.0), "audio/wav"}
                        : noRecording;
           }))
      .add("GET", "voicemail-greetings", Route::plain([this](const Call &) { return Answer{200, dump(fixture("greetings"))}; }))
      .add("POST", "voicemail-greetings", Route::json([this](const Call &call) { return removeGreeting(call.body); }))
      .add("GET", "voicemail-greetings/*/*/*/audio", Route::plain([this, noRecording](const Call &call) {
             // Scans every mailbox with the same context and mailbox name. The first one whose
             // greeting of kind captures[2] is marked playable returns the clip, and if none is
             // playable the route answers 404.
             for (const Json &box : fixture("greetings").value("mailboxes", Json::array())) {
               if (text(box, "context") != decoded(call.captures[0]).toStdString() ||
                   text(box, "mailbox") != decoded(call.captures[1]).toStdString())
                 continue;
               const Json greeting =
                   box.value("greetings", Json::object()).value(call.captures[2].toStdString(), Json::object());
               if (greeting.value("playable", false)) return Answer{200, makeWav(400, 660.0), "audio/wav"};
             }
             return noRecording;
           }))
      .add("GET", "recordings/*/*", Route::plain([this](const Call &call) {
             // Serves audio only when the call id exists, its "recordings" array lists the
             // channel, and recordingAudio knows that channel name.
             for (const Json &record : fixture("history").value("calls", Json::array())) {
               if (text(record, "id") != decoded(call.captures[0]).toStdString()) continue;
               for (const Json &channel : record.value("recordings", Json::array()))
                 if (channel == decoded(call.captures[1]).toStdString())
                   if (const auto audio = recordingAudio(decoded(call.captures[1]))) return Answer{200, *audio, "audio/wav"};
             }
             // This miss answers with an HTML page, not the JSON error body the other routes use.
             return Answer{404, "<html><body>Not found</body></html>", "text/html"};
           }))
      .add("GET", "inbox/conversations", Route::plain([this](const Call &) {
             // Returns only the conversation list; messages are fetched per conversation through
             // inbox/messages.
             return Answer{200, dump(Json::object({{"conversations", fixture("chat").value("conversations", Json::array())}}))};
           }))
      .add("POST", "inbox/conversations", Route::json([this](const Call &call) { return startChat(call.body); }))
      .add("GET", "inbox/messages", Route::plain([this](const Call &call) { return chatMessages(call.request); }))
      .add("POST", "inbox/messages", Route::json([this](const Call &call) { return sendChat(call.body); }))
      .add("POST", "inbox/read", Route::json([this](const Call &call) {
             // Clears the unread count of every conversation whose id matches, then sends the
             // inbox event even when none matched.
             for (Json &conversation : fixtures_["chat"]["conversations"])
               if (text(conversation, "id") == text(call.body, "conversation")) conversation["unread"] = 0;
             sendEvent(QStringLiteral("inbox"));
             return Answer{200, "{}"};
           }))
      .add("POST", "profile", Route::json([this](const Call &call) {
             const std::string displayName = text(call.body, "displayName");
             // A missing or non-string displayName also reads as empty here, so it gets the same
             // 400.
             if (displayName.empty()) return Answer{400, errorBody("The name cannot be empty.")};
             fixtures_["profile"]["user"]["displayName"] = displayName;
             return Answer{200, dump(Json::object({{"displayName", displayName}}))};
           }))
      .add("GET", "avatars/*", Route::plain([this](const Call &call) {
             // A photo is served only for the signed-in user's own name, and only after an upload
             // has stored one.
             if (avatar_.isEmpty() || decoded(call.captures[0]) != username()) return Answer{404, errorBody("No photo.")};
             return Answer{200, avatar_, "image/png"};
           }))
      // The raw PNG bytes, not JSON.
      .add("POST", "profile/avatar", Route::plain([this](const Call &call) {
             // Checks only the first four bytes of the PNG signature.
             if (!call.request.body.startsWith("\x89PNG")) return Answer{400, errorBody("That is not a PNG picture.")};
             avatar_ = call.request.body;
             Json &user = fixtures_["profile"]["user"];
             // A profile without "avatarVersion" starts from 0, so the first upload reports 1 and
             // each later upload adds 1.
             user["avatarVersion"] = user.value("avatarVersion", 0) + 1;
             return Answer{200, dump(Json::object({{"avatarVersion", user["avatarVersion"]}}))};
           }))
      // Without a photo the profile has no avatar version.
      .add("POST", "profile/avatar/delete", Route::json([this](const Call &) {
             avatar_.clear();
             fixtures_["profile"]["user"]["avatarVersion"] = 0;
             return Answer{200, "{}"};
           }));
}

// On a failed check the answer carries no token. On success the answer holds a fresh token, and
// every top-level key of profile() is copied beside it in the same object.
PhoneSystem::Answer PhoneSystem::signIn(const Json &body, bool withPassword) {
  if (withPassword) {
    if (text(body, "username") != username().toStdString() || text(body, "password") != password().toStdString())
      return {401, errorBody("Wrong user name or password.")};
  } else if (text(body, "code") != code_.toStdString()) {
    return {400, errorBody("Invalid connection code.")};
  }
  const std::string device = text(body, "deviceName");
  // An empty or missing deviceName keeps the device name from an earlier sign-in.
  if (!device.empty()) deviceName_ = QString::fromStdString(device);
  Json answer = Json::object({{"token", issueToken().toStdString()}});
  const Json full = profile();
  for (const auto &[key, value] : full.items()) answer[key] = value;
  return {200, dump(answer)};
}

// Pages the fixture's "calls" by offset. Example: 120 calls, pageSize 50, offset 50 returns calls
// 50 to 99 with nextOffset 100, and offset 100 returns 100 to 119 with no nextOffset.
PhoneSystem::Answer PhoneSystem::history(const HttpRequest &request) const {
  const Json &pages = fixture("history");
  // Clamped to at least 1, so a zero or negative fixture pageSize cannot make an empty page that
  // repeats forever.
  const int pageSize = std::max(1, pages.value("pageSize", 50));
  const QUrlQuery query(QString::fromLatin1(request.query));
  bool ok = false;
  // A missing offset parses from an empty string with ok false, so the offset is required and its
  // absence gets the 400.
  const int offset = query.queryItemValue(QStringLiteral("offset")).toInt(&ok);
  if (!ok || offset < 0) return {400, errorBody("Bad offset.")};
  const Json calls = pages.value("calls", Json::array());
  Json page = Json::array();
  // An offset past the end yields an empty page and no nextOffset.
  for (int i = offset; i < int(calls.size()) && i < offset + pageSize; ++i) page.push_back(calls[size_t(i)]);
  Json answer = Json::object({{"calls", page}});
  if (offset + pageSize < int(calls.size())) answer["nextOffset"] = offset + pageSize;
  return {200, dump(answer)};
}

// An unknown channel returns nullopt, which the recordings route turns into its HTML 404.
std::optional<QByteArray> PhoneSystem::recordingAudio(const QString &channel) {
  // Each channel its own tone and length, so a test hears which one plays.
  if (channel == QLatin1String("mixed")) return makeWav(40000, kMixedTone);
  if (channel == QLatin1String("in")) return makeWav(38000, kInTone);
  if (channel == QLatin1String("out")) return makeWav(36000, kOutTone);
  return std::nullopt;
}

QByteArray PhoneSystem::voicemailAudio(const QString &id) const {
  // Only the id "vm-empty" goes through makeWav(0); every other id gets the same clip.
  return id == QLatin1String("vm-empty") ? makeWav(0) : makeWav(600, 440.0);
}

// Marks or deletes one voicemail or feedback recording.
PhoneSystem::Answer PhoneSystem::recordAction(Json &list, const Json &body) {
  // The action is checked only after a matching id is found, so an unknown action on an unknown id
  // gets 404, not 400.
  const std::string id = text(body, "id"), action = text(body, "action");
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (text(*it, "id") != id) continue;
    // Returning right after erase keeps the now-invalid iterator from being advanced.
    if (action == "delete") list.erase(it);
    else if (action == "mark_read") (*it)["status"] = "read";
    else if (action == "mark_unread") (*it)["status"] = "new";
    else return {400, errorBody("Unknown action.")};
    return {200, "{}"};
  }
  return {404, errorBody("This recording is no longer available.")};
}

PhoneSystem::Answer PhoneSystem::removeGreeting(const Json &body) {
  // Only the first mailbox whose context and name match is tried. A wrong action or an unknown
  // greeting kind breaks out to the 404 instead of checking later mailboxes.
  for (Json &box : fixtures_["greetings"]["mailboxes"]) {
    if (text(box, "context") != text(body, "context") || text(box, "mailbox") != text(body, "mailbox")) continue;
    const std::string kind = text(body, "kind");
    if (text(body, "action") != "delete" || !box["greetings"].contains(kind)) break;
    // The greeting kind stays in the mailbox, reset to not recorded and not playable, so GET still
    // lists it.
    box["greetings"][kind] = Json::object({{"recorded", false}, {"playable", false}});
    return {200, "{}"};
  }
  return {404, errorBody("No such greeting.")};
}

// Adds a conversation with an empty message list, so chatMessages and sendChat find it at once.
PhoneSystem::Answer PhoneSystem::startChat(const Json &body) {
  Json &chat = fixtures_["chat"];
  // The signed-in user is always the first participant. The kind is "direct" when exactly one
  // other name was sent, and "group" otherwise, including when none were sent.
  Json participants = Json::array({Json::object({{"username", username().toStdString()}})});
  for (const Json &user : body.value("usernames", Json::array())) participants.push_back(Json::object({{"username", user}}));
  // The counter only grows, giving "c-new-1", then "c-new-2", and so on for this process.
  const std::string id = "c-new-" + std::to_string(++conversationsMade_);
  chat["conversations"].push_back(Json::object({{"id", id}, {"kind", participants.size() == 2 ? "direct" : "group"},
                                                {"title", ""}, {"participants", participants}, {"unread", 0},
                                                {"lastMessageAt", 0}}));
  chat["messages"][id] = Json::array();
  return {200, dump(Json::object({{"id", id}}))};
}

PhoneSystem::Answer PhoneSystem::chatMessages(const HttpRequest &request) const {
  const QUrlQuery query(QString::fromLatin1(request.query));
  // A missing conversation parameter gives an empty id, which normally matches no key and gets the
  // 404.
  const std::string id = query.queryItemValue(QStringLiteral("conversation"), QUrl::FullyDecoded).toStdString();
  const Json &messages = fixture("chat").value("messages", Json::object());
  if (!messages.contains(id)) return {404, errorBody("No such conversation.")};
  return {200, dump(Json::object({{"messages", messages[id]}}))};
}

PhoneSystem::Answer PhoneSystem::sendChat(const Json &body) {
  // messagesOf returns null for an unknown conversation, so nothing is changed before the 404.
  Json *list = messagesOf(text(body, "conversation"));
  if (!list) return {404, errorBody("No such conversation.")};
  // The id is one more than the highest message id across all conversations, so ids stay unique
  // over the whole chat fixture.
  list->push_back(Json::object({{"id", nextMessageId()},
                                {"sender", username().toStdString()},
                                {"senderName", text(profile()["user"], "displayName")},
                                {"body", text(body, "body")},
                                {"createdAt", now()},
                                {"delivery", "delivered"},
                                {"kind", "outbound"},
                                {"seenBy", Json::array()}}));
  // The conversation shows the message as its last one and moves to the front.
  Json &conversations = fixtures_["chat"]["conversations"];
  const auto conversation = std::find_if(conversations.begin(), conversations.end(),
                                         [&](const Json &item) { return text(item, "id") == text(body, "conversation"); });
  if (conversation != conversations.end()) {
    // Copied before erase because erase invalidates the iterator. The copy is then reinserted at
    // the front, moving the conversation to the top.
    Json updated = *conversation;
    updated["last"] = Json::object({{"body", text(body, "body")}});
    // Takes the createdAt of the message just pushed, so the list order and the message time
    // agree.
    updated["lastMessageAt"] = list->back()["createdAt"];
    conversations.erase(conversation);
    conversations.insert(conversations.begin(), std::move(updated));
  }
  sendEvent(QStringLiteral("inbox"));
  return {200, "{}"};
}

Json *PhoneSystem::messagesOf(const std::string &conversation) {
  Json &messages = fixtures_["chat"]["messages"];
  // The pointer refers into fixtures_ and stays valid only until that JSON array or its parents
  // are restructured.
  return messages.contains(conversation) ? &messages[conversation] : nullptr;
}

std::int64_t PhoneSystem::nextMessageId() const {
  // Starting at 1 makes the first id 1 when there are no messages. Existing ids 3 and 7 give 8,
  // and a message without an integer id counts as 0.
  std::int64_t next = 1;
  const Json all = fixture("chat").value("messages", Json::object());
  for (const auto &[key, messages] : all.items())
    for (const Json &message : messages) next = std::max<std::int64_t>(next, message.value("id", std::int64_t(0)) + 1);
  return next;
}

}  // namespace tavu::phonesystem
