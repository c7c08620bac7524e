#pragma once
// What the rows of the call history show: the name, the pills, the direction icon, the summary
// line, the time and the voicemail a call left, for single calls, runs and the calls of an open
// run. Texts are English; the text label translates them piece by piece (" · ").

#include "core/api/call_record.h"
#include "core/api/phone_profile.h"
#include "core/api/voicemail.h"
#include "core/contacts/device_contacts.h"
#include "features/recents/call_group.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace tavu {

// The direction icon of one call: an asset name, drawn smaller for a call that did not connect.
struct DirectionIcon {
  QString asset;
  bool small = false;
  bool operator==(const DirectionIcon &) const = default;
};

DirectionIcon directionIcon(const CallRecord &call);

// The state ("In progress", "Missed", "Answered by …", "Busy", "Incoming", …), then the duration
// in words for a connected call that lasted, then "Recorded", joined with " · ".
QString callSummary(const CallRecord &call);

// The voicemail an inbound call left: the one naming the call's id; else one without a call id
// from the same number (last nine digits) received from 10 s before the call's start to 180 s
// after its end; the first in list order. Null for none.
const Voicemail *voicemailOfCall(const CallRecord &call, const QList<Voicemail> &voicemails);

// The name to show for a number: the names map (directory, then address book), else the record's
// name, else the number itself.
QString shownName(const CallRecord &call, const ContactNames &names);

// What the rows are made from besides the items.
struct RecentsContext {
  const ContactNames *names = nullptr;
  QSet<QString> colleagueExtensions;
  const PhoneProfile *profile = nullptr;
  QList<Voicemail> voicemails;
  QSet<QString> expandedRuns;
  QDateTime now;
  QTimeZone zone = QTimeZone::systemTimeZone();
};

// One call of a run.
struct RunCall {
  QString recordId;
  DirectionIcon icon;
  QString time;
  QString summary;
  bool missed = false;
  bool hasVoicemail = false;

  bool operator==(const RunCall &) const = default;
};

struct RecentRow {
  enum class Kind { Heading, Call, Run };
  Kind kind = Kind::Call;
  QString key;       // the heading's text, the call's id or the run's key
  QString recordId;  // the call, or the run's newest call
  QString name;
  QString number;
  bool missed = false;
  QString alias;     // the alias label; empty for none
  QString extension; // "Ext. <number>"; empty for none
  int count = 0;     // the calls of a run; 0 for one call
  DirectionIcon icon;
  QString summary;
  QString time;
  bool hasVoicemail = false;
  bool expanded = false;
  // A run's calls, newest first.
  QList<RunCall> runCalls;

  bool operator==(const RecentRow &) const = default;
};

QList<RecentRow> recentRows(const QList<HistoryItem> &items, const RecentsContext &context);

}  // namespace tavu
