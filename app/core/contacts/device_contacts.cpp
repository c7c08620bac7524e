/*
 * Turns phone numbers into digit keys so the address book is found however a number is written,
 * and lays an own name map over that book. The desktop loader returns only the shared empty book.
 */
#include "core/contacts/device_contacts.h"

namespace tavu {
namespace {

// The key keeps the last ten digits, so +98 21 9100 1234, twelve digits, keys as 2191001234.
constexpr qsizetype kKeyDigits = 10;

// The ASCII digit of a decimal digit written in ASCII, Persian (U+06F0-U+06F9) or Arabic-Indic
// (U+0660-U+0669); none for every other code point.
std::optional<char> asciiDigit(char32_t c) {
  if (c >= U'0' && c <= U'9') return char(c);
  if (c >= 0x06F0 && c <= 0x06F9) return char('0' + (c - 0x06F0));
  if (c >= 0x0660 && c <= 0x0669) return char('0' + (c - 0x0660));
  return std::nullopt;
}

}  // namespace

const DeviceContacts &DeviceContacts::empty() {
  static const DeviceContacts none;
  return none;
}

DeviceContacts DeviceContacts::load() { return empty(); }

std::optional<QString> DeviceContacts::_key(const QString &number) {
  QString digits;
  for (const char32_t c : number.toUcs4()) {
    if (const auto d = asciiDigit(c)) digits.append(QLatin1Char(*d));
  }
  if (digits.isEmpty()) return std::nullopt;
  return digits.size() > kKeyDigits ? digits.right(kKeyDigits) : digits;
}

const DeviceContact *DeviceContacts::find(const QString &number) const {
  const std::optional<QString> key = _key(number);
  if (!key) return nullptr;
  const auto it = byKey_.constFind(*key);
  // The pointer points into byKey_ and is valid only while this object lives unchanged.
  return it == byKey_.constEnd() ? nullptr : &*it;
}

std::optional<QString> ContactNames::value(const QString &number) const {
  // The own map matches the exact number text; only the book lookup goes through the key.
  if (const auto it = own_.constFind(number); it != own_.constEnd()) return *it;
  if (const DeviceContact *contact = contacts_.find(number)) return contact->name;
  return std::nullopt;
}

ContactNames withDeviceContacts(QHash<QString, QString> names, DeviceContacts contacts) {
  return ContactNames(std::move(names), std::move(contacts));
}

}  // namespace tavu
