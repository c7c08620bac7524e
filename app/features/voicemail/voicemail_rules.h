#pragma once
// The rules of the voicemail list: which voicemails a search, the filters and the focus keep, the
// new-only and mailbox choices, and the texts of a card.

#include "core/api/voicemail.h"
#include "core/widgets/option_list.h"

#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace tavu {

struct VoicemailFilter {
  QString search;
  bool newOnly = false;
  QString mailbox;  // empty: every mailbox
  std::optional<QString> focus;  // the one voicemail the call history asked to show

  bool operator==(const VoicemailFilter &) const = default;
};

// The focus holds when a voicemail of the list has the focused id.
bool focusApplies(const QList<Voicemail> &voicemails, const std::optional<QString> &focus);

// The voicemails the list shows, in list order: with the focus holding exactly those of the
// focused id; else those that the new-only flag, the mailbox and the search keep. The search is
// read with Persian and Arabic-Indic digits as ASCII digits, trimmed and without case; it matches
// the shown name or the number, and its digits alone match the digits of the number, so
// "(912) 987-65" finds 09129876543.
QList<Voicemail> matchingVoicemails(const QList<Voicemail> &voicemails, const VoicemailFilter &filter);

// The new-only filter's choices (also the feedback list's): "All" (false) and "New" (true).
QList<SelectOption> newOnlyOptions();

// The mailbox filter's choices: "All extensions" (the empty value) and one per mailbox in the
// order of the mailbox texts, labelled "mailbox · name" by the list's last voicemail of that
// mailbox; none when no voicemail names a mailbox.
QList<SelectOption> mailboxOptions(const QList<Voicemail> &voicemails);

// The card's name: the caller's name, else the contact's name, else the number.
QString voicemailShownName(const Voicemail &voicemail, const QString &contactName);
// The card's muted line (English pieces joined with " · "): the number when it is not the shown
// name, the caller's label, the clock time, the length in words, and "Ext. <mailbox>" with the
// mailbox's name.
QString voicemailDetails(const Voicemail &voicemail, const QString &shownName, const QTimeZone &zone);

}  // namespace tavu
