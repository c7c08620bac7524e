#pragma once
// The voicemail greetings of the user's mailboxes: per mailbox whether the "unavailable" and the
// "busy" greeting is recorded (else callers hear the system's default) and whether it can be
// played, and the reader of the server's answer.

#include "core/api/json.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tavu {

// The greeting kinds, in the order they are shown.
inline const QStringList kGreetingKinds{QStringLiteral("unavailable"), QStringLiteral("busy")};

struct MailboxGreetings {
  QString mailbox;
  QString context = QStringLiteral("default");
  QString name;
  bool unavailableRecorded = false;
  bool busyRecorded = false;
  QString extension;  // the extension that owns the mailbox
  bool unavailablePlayable = false;
  bool busyPlayable = false;

  // The busy flag for "busy", else the unavailable one.
  bool recorded(const QString &kind) const;
  bool playable(const QString &kind) const;

  // Texts default when absent and fail with a type error when not texts; a flag is true only for
  // an object under the kind whose value is the JSON true.
  static MailboxGreetings fromJson(const Json &json);
  bool operator==(const MailboxGreetings &) const = default;
};

// The list of mailbox objects, in server order.
QList<MailboxGreetings> readMailboxGreetings(const Json &list);

// The clip player's id of a greeting: distinct for distinct (context, mailbox, kind), also when
// the parts hold the separator.
QString greetingClipId(const MailboxGreetings &box, const QString &kind);

}  // namespace tavu
