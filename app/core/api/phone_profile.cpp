/*
 * Builds a PhoneProfile from the server's profile object and picks out its registrable lines.
 * fromJson needs the "user" and "device" objects, reads the optional tenant and branding, and
 * parses each line through PhoneLine::fromJson. It also keeps a copy of the received object.
 * registrable keeps the lines whose sip is set.
 */
#include "core/api/phone_profile.h"

#include "core/api/json_read.h"

namespace tavu {

QList<PhoneLine> PhoneProfile::registrable() const {
  QList<PhoneLine> out;
  for (const PhoneLine &line : lines)
    if (line.sip) out.append(line);
  return out;
}

PhoneProfile PhoneProfile::fromJson(const Json &json) {
  json::requireObject(json, "profile");
  PhoneProfile profile;

  const Json &user = json::objectAt(json, "user");
  profile.username = json::requireString(user, "username");
  profile.displayName = json::requireString(user, "displayName");
  profile.avatarVersion = json::intOr(user, "avatarVersion");

  const Json &device = json::objectAt(json, "device");
  // Required although not kept, so a device without an id fails the whole profile with a
  // JsonTypeError.
  json::requireString(device, "id");  // read, not kept
  profile.deviceName = json::requireString(device, "name");

  if (const Json *tenant = json::optObject(json, "tenant")) {
    profile.tenantName = json::optString(*tenant, "name");
    if (const Json *branding = json::optObject(*tenant, "branding"))
      profile.accentColor = json::optString(*branding, "accentColor");
  }

  // A missing list gives no lines, but one malformed line throws and fails the whole profile.
  if (const Json *list = json::optList(json, "lines"))
    for (const Json &item : *list) profile.lines.append(PhoneLine::fromJson(item));

  profile.raw = json;
  // Sign-in answers carry the device token beside the profile, so raw would otherwise hold it.
  profile.raw.erase("token");
  return profile;
}

}  // namespace tavu
