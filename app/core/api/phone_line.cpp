#include "core/api/phone_line.h"

#include "core/api/json_read.h"

namespace tavu {
namespace {

// Every value of an ICE server entry becomes text; a list stands for its first element. An empty
// list names no address, so the key is left out rather than sent as an empty value.
sipua::IceServer readIceServer(const Json &item) {
  json::requireObject(item, "iceServers item");
  sipua::IceServer server;
  for (const auto &[key, value] : item.items()) {
    if (value.is_array()) {
      if (value.empty()) continue;
      server.insert(QString::fromStdString(key), json::textForm(value.front()));
    } else {
      server.insert(QString::fromStdString(key), json::textForm(value));
    }
  }
  return server;
}

SipAccount readSip(const Json &sip, const PhoneLine &line) {
  SipAccount account;
  account.wssUrl = json::requireString(sip, "wssUrl");
  account.domain = json::requireString(sip, "domain");
  account.username = json::requireString(sip, "username");
  account.password = json::requireString(sip, "password");
  account.displayName = json::optString(sip, "displayName");
  if (const Json *list = json::optList(sip, "iceServers"))
    for (const Json &item : *list) account.iceServers.append(readIceServer(item));
  account.id = line.id;
  account.label = line.label;
  account.number = line.number;
  return account;
}

}  // namespace

PhoneLine PhoneLine::fromJson(const Json &json) {
  json::requireObject(json, "lines item");
  PhoneLine line;
  line.id = json::requireInt(json, "id");
  line.label = json::stringOr(json, "label");
  line.number = json::stringOr(json, "number");
  line.extension = json::requireString(json, "extension");
  json::optString(json, "trunk");       // accepted, not kept
  json::textFormList(json, "aliases");  // accepted, not kept
  if (const Json *list = json::optList(json, "callerIds"))
    for (const Json &item : *list) line.callerIds.append(CallerId::fromJson(item));
  if (const Json *sip = json::optObject(json, "sip")) line.sip = readSip(*sip, line);
  return line;
}

}  // namespace tavu
