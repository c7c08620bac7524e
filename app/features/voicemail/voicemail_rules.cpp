/*
 * Filters a voicemail list and builds the texts its cards and filter bar show. matchingVoicemails
 * normalizes the search once, turning Persian and Arabic-Indic digits into Latin ones, trimming
 * and lowercasing, and keeps its digits apart; searchKeeps then tests each voicemail that passed
 * the new-only and mailbox checks. The " · " separator is shared by the mailbox labels and the
 * details line.
 */
#include "features/voicemail/voicemail_rules.h"

#include "core/call_ui/time_format.h"
#include "core/l10n/translation.h"

#include <QMap>
#include <QStringList>

namespace tavu {
namespace {

const QString kJoin = QStringLiteral(" · ");

// Keeps ASCII 0 to 9 only, so it must run after toLatinDigits. Example: "(912) 987-65" gives
// "91298765".
QString digitsOf(const QString &text) {
  QString out;
  for (const QChar c : text)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out.append(c);
  return out;
}

// A caller without a name is searched by number. The mailbox name is never searched. The digit
// test needs a non-empty d, because an empty string is contained in every string and "zz" would
// then keep everything.
bool searchKeeps(const Voicemail &voicemail, const QString &q, const QString &d) {
  if (q.isEmpty()) return true;
  const QString number = toLatinDigits(voicemail.callerNumber);
  const QString name = voicemail.callerName.isEmpty() ? number : voicemail.callerName;
  if (name.toLower().contains(q) || number.toLower().contains(q)) return true;
  return !d.isEmpty() && digitsOf(number).contains(d);
}

}  // namespace

// Only the id is checked, so a focus on a voicemail that has left the list lets the filters apply
// again.
bool focusApplies(const QList<Voicemail> &voicemails, const std::optional<QString> &focus) {
  if (!focus) return false;
  return std::any_of(voicemails.begin(), voicemails.end(), [&](const Voicemail &v) { return v.id == *focus; });
}

QList<Voicemail> matchingVoicemails(const QList<Voicemail> &voicemails, const VoicemailFilter &filter) {
  QList<Voicemail> out;
  // Every voicemail with the focused id is kept, whatever the search, new-only flag or mailbox
  // say.
  if (focusApplies(voicemails, filter.focus)) {
    for (const Voicemail &v : voicemails)
      if (v.id == *filter.focus) out.append(v);
    return out;
  }
  const QString q = toLatinDigits(filter.search).trimmed().toLower();
  const QString d = digitsOf(q);
  for (const Voicemail &v : voicemails) {
    if (filter.newOnly && !v.isNew) continue;
    if (!filter.mailbox.isEmpty() && v.mailbox != filter.mailbox) continue;
    if (searchKeeps(v, q, d)) out.append(v);
  }
  return out;
}

QList<SelectOption> newOnlyOptions() { return {{false, QStringLiteral("All")}, {true, QStringLiteral("New")}}; }

QList<SelectOption> mailboxOptions(const QList<Voicemail> &voicemails) {
  QMap<QString, QString> labels;  // ordered by the mailbox text, code unit by code unit
  for (const Voicemail &v : voicemails) {
    if (v.mailbox.isEmpty()) continue;
    // insert replaces an earlier label for the same mailbox, so the last voicemail's name, or its
    // lack of one, decides the label.
    labels.insert(v.mailbox, v.mailboxName.isEmpty() ? v.mailbox : v.mailbox + kJoin + v.mailboxName);
  }
  if (labels.isEmpty()) return {};
  // The empty value matches VoicemailFilter's empty mailbox, which means every mailbox.
  QList<SelectOption> out{{QString(), QStringLiteral("All extensions")}};
  for (auto it = labels.cbegin(); it != labels.cend(); ++it) out.append({it.key(), it.value()});
  return out;
}

QString voicemailShownName(const Voicemail &voicemail, const QString &contactName) {
  if (!voicemail.callerName.isEmpty()) return voicemail.callerName;
  return contactName.isEmpty() ? voicemail.callerNumber : contactName;
}

QString voicemailDetails(const Voicemail &voicemail, const QString &shownName, const QTimeZone &zone) {
  QStringList pieces;
  // The number is left out only when it is exactly the shown text, which happens when it stood in
  // for the name.
  if (voicemail.callerNumber != shownName) pieces << voicemail.callerNumber;
  if (!voicemail.callerLabel.isEmpty()) pieces << voicemail.callerLabel;
  pieces << formatClock(voicemail.receivedAt, zone)
         << formatDurationWords(std::chrono::seconds(voicemail.duration));
  // A mailbox name without a mailbox is not shown.
  if (!voicemail.mailbox.isEmpty()) {
    pieces << QStringLiteral("Ext. ") + voicemail.mailbox;
    if (!voicemail.mailboxName.isEmpty()) pieces << voicemail.mailboxName;
  }
  return pieces.join(kJoin);
}

}  // namespace tavu
