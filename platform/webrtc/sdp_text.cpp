/*
 * Reads and rewrites SDP text line by line. Each function splits the text into lines, dropping
 * carriage returns and blank lines, and finds the first audio section, which runs from its m=audio
 * line to the next m= line. It reads or edits there and joins the result with CRLF after every
 * line. Lines before the first m= line are the session level, used as a fallback for attributes
 * and direction. audioOnly cuts an offer down to one audio section, and withRefusedSections gives
 * the answer back one section per offered section, with every section but the audio one refused.
 */
#include "platform/webrtc/sdp_text.h"

#include <QRegularExpression>

namespace tavu::media::sdp {

namespace {

// begin is -1 when there is no audio section; end is exclusive.
struct Range {
  qsizetype begin = -1;  // the m= line
  qsizetype end = -1;    // one past the section's last line
  bool valid() const { return begin >= 0; }
};

// The first audio section of the lines.
Range audioSection(const QStringList &lines) {
  Range r;
  // Only the first m=audio section counts: m= lines before it are skipped, and the next m= after
  // it closes the range. For m=video, a=x, m=audio, a=y, m=audio the range is begin 2, end 4.
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (!lines[i].startsWith(QLatin1String("m="))) continue;
    if (r.valid()) {
      r.end = i;
      return r;
    }
    if (lines[i].startsWith(QLatin1String("m=audio "))) r.begin = i;
  }
  // No m= line follows the audio section, so it runs to the last line.
  if (r.valid()) r.end = lines.size();
  return r;
}

// Returns lines.size() when there is no m= line, so loops over the session level then cover every
// line.
qsizetype firstMedia(const QStringList &lines) {
  for (qsizetype i = 0; i < lines.size(); ++i)
    if (lines[i].startsWith(QLatin1String("m="))) return i;
  return lines.size();
}

// Only exact lines match; a direction line with trailing text gives nullopt.
std::optional<MediaDirection> directionAttribute(const QString &line) {
  if (line == QLatin1String("a=sendrecv")) return MediaDirection::SendRecv;
  if (line == QLatin1String("a=sendonly")) return MediaDirection::SendOnly;
  if (line == QLatin1String("a=recvonly")) return MediaDirection::RecvOnly;
  if (line == QLatin1String("a=inactive")) return MediaDirection::Inactive;
  return std::nullopt;
}

// The value of "a=<name>:" in the audio section, else at session level.
QString attribute(const QStringList &lines, QLatin1String name) {
  // For "ice-ufrag" the prefix is "a=ice-ufrag:". The value is trimmed, and media sections other
  // than the first audio one are never searched.
  const QString prefix = QLatin1String("a=") + name + QLatin1Char(':');
  const Range r = audioSection(lines);
  if (r.valid())
    for (qsizetype i = r.begin; i < r.end; ++i)
      if (lines[i].startsWith(prefix)) return lines[i].mid(prefix.size()).trimmed();
  for (qsizetype i = 0; i < firstMedia(lines); ++i)
    if (lines[i].startsWith(prefix)) return lines[i].mid(prefix.size()).trimmed();
  return {};
}

}  // namespace

QStringList splitLines(const QString &sdp) {
  QStringList out;
  // Blank lines are dropped, so joinLines never reproduces them; empty text gives an empty list.
  for (const QString &line : sdp.split(QLatin1Char('\n'))) {
    QString l = line;
    if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    if (!l.isEmpty()) out << l;
  }
  return out;
}

// The last line also ends in CRLF; an empty list gives just CRLF.
QString joinLines(const QStringList &lines) { return lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n"); }

// Returns an empty string when the text is usable, otherwise the reason. Syntax is checked before
// content.
QString problem(const QString &sdp) {
  const QStringList lines = splitLines(sdp);
  if (lines.isEmpty()) return QStringLiteral("Missing SDP");
  if (lines.first() != QLatin1String("v=0")) return QStringLiteral("Bad Media Description");
  // Every line must be one lowercase letter, '=', then anything.
  static const QRegularExpression lineForm(QStringLiteral("^[a-z]=.*$"));
  for (const QString &l : lines)
    if (!lineForm.match(l).hasMatch()) return QStringLiteral("Bad Media Description");
  const Range r = audioSection(lines);
  if (!r.valid()) return QStringLiteral("Incompatible SDP");
  const QStringList m = lines[r.begin].split(QLatin1Char(' '));
  // The m= line needs media, port, protocol and at least one format.
  if (m.size() < 4) return QStringLiteral("Bad Media Description");
  if (!voiceCodec(sdp)) return QStringLiteral("Incompatible SDP");
  // Without ICE credentials and a DTLS fingerprint there is no secure path to the far end.
  if (iceUfrag(sdp).isEmpty() || !fingerprint(sdp)) return QStringLiteral("Incompatible SDP");
  return {};
}

// Port 0 on the audio m= line means the section was refused, so the result is Inactive whatever
// its attributes say. Otherwise the audio section's attribute wins over the session level's, and
// sendrecv is the default.
MediaDirection direction(const QString &sdp) {
  const QStringList lines = splitLines(sdp);
  const Range r = audioSection(lines);
  if (r.valid()) {
    const QStringList m = lines[r.begin].split(QLatin1Char(' '));
    if (m.size() > 1 && m[1] == QLatin1String("0")) return MediaDirection::Inactive;
    for (qsizetype i = r.begin; i < r.end; ++i)
      if (auto d = directionAttribute(lines[i])) return *d;
  }
  for (qsizetype i = 0; i < firstMedia(lines); ++i)
    if (auto d = directionAttribute(lines[i])) return *d;
  return MediaDirection::SendRecv;
}

QString directionName(MediaDirection dir) {
  switch (dir) {
    case MediaDirection::SendRecv: return QStringLiteral("sendrecv");
    case MediaDirection::SendOnly: return QStringLiteral("sendonly");
    case MediaDirection::RecvOnly: return QStringLiteral("recvonly");
    case MediaDirection::Inactive: return QStringLiteral("inactive");
  }
  // Reached only for a value outside the enum.
  return QStringLiteral("sendrecv");
}

// Removes session-level direction lines, walking backwards so removeAt does not shift indexes
// still to be visited, then those in the audio section. It then appends one line at the section's
// end. Without an audio section only the session-level removal happens.
QString withDirection(const QString &sdp, MediaDirection dir) {
  QStringList lines = splitLines(sdp);
  const qsizetype media = firstMedia(lines);
  for (qsizetype i = media - 1; i >= 0; --i)
    if (directionAttribute(lines[i])) lines.removeAt(i);
  const Range r = audioSection(lines);
  if (!r.valid()) return joinLines(lines);
  const QString attr = QLatin1String("a=") + directionName(dir);
  for (qsizetype i = r.end - 1; i > r.begin; --i)
    if (directionAttribute(lines[i])) lines.removeAt(i);
  // The removals moved the section's end, so the range is found again.
  const Range again = audioSection(lines);
  lines.insert(again.end, attr);
  return joinLines(lines);
}

// Swaps sendonly and recvonly; sendrecv and inactive stay as they are.
MediaDirection reversed(MediaDirection dir) {
  switch (dir) {
    case MediaDirection::SendOnly: return MediaDirection::RecvOnly;
    case MediaDirection::RecvOnly: return MediaDirection::SendOnly;
    default: return dir;
  }
}

bool sends(MediaDirection dir) { return dir == MediaDirection::SendRecv || dir == MediaDirection::SendOnly; }
bool receives(MediaDirection dir) { return dir == MediaDirection::SendRecv || dir == MediaDirection::RecvOnly; }

// For example, sendonly with sendrecv: both send, but sendonly does not receive, so the result is
// SendOnly.
MediaDirection intersect(MediaDirection a, MediaDirection b) {
  const bool s = sends(a) && sends(b);
  const bool r = receives(a) && receives(b);
  if (s && r) return MediaDirection::SendRecv;
  if (s) return MediaDirection::SendOnly;
  if (r) return MediaDirection::RecvOnly;
  return MediaDirection::Inactive;
}

// Removes these lines from every section and from the session level.
QString tidiedForSip(const QString &sdp) {
  QStringList lines = splitLines(sdp);
  lines.removeIf([](const QString &l) {
    return l == QLatin1String("a=ice-options:trickle") ||
           (l.startsWith(QLatin1String("a=rtcp-fb:")) && l.endsWith(QLatin1String(" transport-cc")));
  });
  return joinLines(lines);
}

// A mid line longer than "a=mid:" leaves the text as it is. Empty mid lines are removed, and the
// new mid goes right after the m= line.
QString withMid(const QString &sdp, const QString &midValue) {
  QStringList lines = splitLines(sdp);
  const Range r = audioSection(lines);
  if (!r.valid()) return joinLines(lines);
  for (qsizetype i = r.begin; i < r.end; ++i)
    if (lines[i].startsWith(QLatin1String("a=mid:")) && lines[i].size() > 6) return joinLines(lines);
  for (qsizetype i = r.end - 1; i > r.begin; --i)
    if (lines[i] == QLatin1String("a=mid:") || lines[i] == QLatin1String("a=mid")) lines.removeAt(i);
  lines.insert(audioSection(lines).begin + 1, QLatin1String("a=mid:") + midValue);
  return joinLines(lines);
}

// 6 is the length of "a=mid:".
QString mid(const QString &sdp) {
  const QStringList lines = splitLines(sdp);
  const Range r = audioSection(lines);
  if (!r.valid()) return {};
  for (qsizetype i = r.begin; i < r.end; ++i)
    if (lines[i].startsWith(QLatin1String("a=mid:"))) return lines[i].mid(6).trimmed();
  return {};
}

// Only the first o= line is touched. Its third space-separated field is incremented: "o=- 123 4 …"
// becomes "o=- 123 5 …". A non-numeric value becomes 1, and a line with fewer than three fields is
// left unchanged.
QString withNextVersion(const QString &sdp) {
  QStringList lines = splitLines(sdp);
  for (QString &l : lines) {
    if (!l.startsWith(QLatin1String("o="))) continue;
    QStringList f = l.split(QLatin1Char(' '));
    if (f.size() >= 3) {
      bool ok = false;
      const qulonglong v = f[2].toULongLong(&ok);
      f[2] = QString::number(ok ? v + 1 : 1);
      l = f.join(QLatin1Char(' '));
    }
    break;
  }
  return joinLines(lines);
}

// Only the audio section's candidates, in their order.
QStringList candidates(const QString &sdp) {
  const QStringList lines = splitLines(sdp);
  const Range r = audioSection(lines);
  QStringList out;
  if (!r.valid()) return out;
  for (qsizetype i = r.begin; i < r.end; ++i)
    if (lines[i].startsWith(QLatin1String("a=candidate:"))) out << lines[i];
  return out;
}

// Appends at the section's end in the given order. A line already in the section, including one
// just added, is skipped.
QString withCandidates(const QString &sdp, const QStringList &candidateLines) {
  QStringList lines = splitLines(sdp);
  const Range r = audioSection(lines);
  if (!r.valid()) return joinLines(lines);
  qsizetype at = r.end;
  for (const QString &c : candidateLines) {
    if (lines.mid(r.begin, at - r.begin).contains(c)) continue;
    lines.insert(at++, c);
  }
  return joinLines(lines);
}

// Uses the first candidate of component 1 over UDP. mid(12) skips "a=candidate:". A candidate "1 1
// UDP p A 5000 typ host" sets the m= port to 5000 and the connection line to "c=IN IP4 A"; an
// address with a colon gives IP6.
QString withDefaultCandidate(const QString &sdp) {
  QStringList lines = splitLines(sdp);
  const Range r = audioSection(lines);
  if (!r.valid()) return joinLines(lines);
  for (qsizetype i = r.begin; i < r.end; ++i) {
    if (!lines[i].startsWith(QLatin1String("a=candidate:"))) continue;
    // foundation component transport priority address port typ type ...
    const QStringList f = lines[i].mid(12).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (f.size() < 6 || f[1] != QLatin1String("1") || f[2].toUpper() != QLatin1String("UDP")) continue;
    const QString address = f[4];
    const QString port = f[5];
    QStringList m = lines[r.begin].split(QLatin1Char(' '));
    if (m.size() > 1) m[1] = port;
    lines[r.begin] = m.join(QLatin1Char(' '));
    const QString c = QLatin1String("c=IN ") + (address.contains(QLatin1Char(':')) ? QLatin1String("IP6 ") : QLatin1String("IP4 ")) + address;
    bool replaced = false;
    for (qsizetype j = r.begin + 1; j < r.end; ++j) {
      if (lines[j].startsWith(QLatin1String("c="))) {
        lines[j] = c;
        replaced = true;
        break;
      }
    }
    // Only the section's first c= line is replaced; without one, the new line goes right after the
    // m= line.
    if (!replaced) lines.insert(r.begin + 1, c);
    break;
  }
  return joinLines(lines);
}

// Removes mids and BUNDLE groups from every section and from the session level.
QString withoutMid(const QString &sdp) {
  QStringList lines = splitLines(sdp);
  lines.removeIf([](const QString &l) {
    return l.startsWith(QLatin1String("a=mid:")) || l.startsWith(QLatin1String("a=group:BUNDLE"));
  });
  return joinLines(lines);
}

namespace {

// Each m= line with the lines up to the next one.
QList<QStringList> mediaSections(const QStringList &lines) {
  QList<QStringList> out;
  for (qsizetype i = firstMedia(lines); i < lines.size(); ++i) {
    if (lines[i].startsWith(QLatin1String("m="))) out.append(QStringList{});
    out.last() << lines[i];
  }
  return out;
}

QString sectionMid(const QStringList &section) {
  for (const QString &l : section)
    if (l.startsWith(QLatin1String("a=mid:"))) return l.mid(6).trimmed();
  return {};
}

// Sections from mediaSections always start with their m= line.
bool isAudio(const QStringList &section) { return section.first().startsWith(QLatin1String("m=audio ")); }

}  // namespace

// Keeps the session lines and the first audio section. Every other section that has a mid is
// dropped, and its mid is removed from the a=group lines.
QString audioOnly(const QString &offer) {
  const QStringList lines = splitLines(offer);
  const QList<QStringList> sections = mediaSections(lines);
  QStringList dropped;  // the mids of the sections webrtcbin does not see
  QStringList out = lines.mid(0, firstMedia(lines));
  bool audioTaken = false;
  QStringList kept;
  for (const QStringList &section : sections) {
    if (isAudio(section) && !audioTaken) {
      audioTaken = true;
      kept = section;
    } else if (!sectionMid(section).isEmpty()) {
      dropped << sectionMid(section);
    }
  }
  // With nothing dropped and at most one section, the text is returned exactly as given, not
  // rejoined. A second section without a mid still gets cut, because it is not returned here.
  if (dropped.isEmpty() && sections.size() <= 1) return offer;
  for (QString &l : out) {
    if (!l.startsWith(QLatin1String("a=group:"))) continue;
    QStringList mids = l.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The first token is "a=group:" with its semantics; the rest are mids.
    const QString semantics = mids.takeFirst();
    mids.removeIf([&dropped](const QString &mid) { return dropped.contains(mid); });
    l = (QStringList{semantics} + mids).join(QLatin1Char(' '));
  }
  // A group of nothing but its own name is no group.
  out.removeIf([](const QString &l) { return l.startsWith(QLatin1String("a=group:")) && !l.contains(QLatin1Char(' ')); });
  return joinLines(out + kept);
}

// Keeps the answer's session lines and rebuilds its sections in offer order. The answer's first
// audio section stands in for the first offered audio section. Every other offered section comes
// back with port 0, a zero connection line and its mid, if the answer uses mids. Without an audio
// section in the answer, the offered audio section is refused too. An offer of one section or none
// leaves the answer unchanged.
QString withRefusedSections(const QString &answer, const QString &offer) {
  const QList<QStringList> offered = mediaSections(splitLines(offer));
  if (offered.size() <= 1) return answer;
  const QStringList lines = splitLines(answer);
  QStringList ours;
  for (const QStringList &section : mediaSections(lines))
    if (isAudio(section)) {
      ours = section;
      break;
    }
  const bool withMids = !sectionMid(ours).isEmpty();
  QStringList out = lines.mid(0, firstMedia(lines));
  bool audioPlaced = false;
  for (const QStringList &section : offered) {
    if (isAudio(section) && !audioPlaced && !ours.isEmpty()) {
      audioPlaced = true;
      out << ours;
      continue;
    }
    // m=<media> 0 <proto> <formats>: the same media line, refused.
    QStringList m = section.first().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (m.size() > 1) m[1] = QStringLiteral("0");
    out << m.join(QLatin1Char(' ')) << QStringLiteral("c=IN IP4 0.0.0.0");
    if (withMids && !sectionMid(section).isEmpty()) out << QLatin1String("a=mid:") + sectionMid(section);
  }
  return joinLines(out);
}

// Empty when the attribute is absent.
QString iceUfrag(const QString &sdp) { return attribute(splitLines(sdp), QLatin1String("ice-ufrag")); }

// "sha-256 AB:CD:…" gives the algorithm in lowercase and the digest as bytes, with the colons
// removed before hex decoding.
std::optional<Fingerprint> fingerprint(const QString &sdp) {
  const QString value = attribute(splitLines(sdp), QLatin1String("fingerprint"));
  const qsizetype space = value.indexOf(QLatin1Char(' '));
  // No space, or a leading one, gives no fingerprint.
  if (space <= 0) return std::nullopt;
  Fingerprint fp;
  fp.algorithm = value.left(space).toLower();
  fp.digest = QByteArray::fromHex(value.mid(space + 1).remove(QLatin1Char(':')).trimmed().toLatin1());
  if (fp.digest.isEmpty()) return std::nullopt;
  return fp;
}

// Two texts that both lack a fingerprint match when their ufrags are equal, even if both ufrags
// are empty.
bool sameEndpoint(const QString &a, const QString &b) {
  const auto fa = fingerprint(a);
  const auto fb = fingerprint(b);
  const bool sameFp = (!fa && !fb) || (fa && fb && fa->algorithm == fb->algorithm && fa->digest == fb->digest);
  return sameFp && iceUfrag(a) == iceUfrag(b);
}

// Payload types come from the fourth field of the m= line onward, in its order; non-numeric ones
// are skipped.
QList<Codec> codecs(const QString &sdp) {
  const QStringList lines = splitLines(sdp);
  const Range r = audioSection(lines);
  QList<Codec> out;
  if (!r.valid()) return out;
  const QStringList m = lines[r.begin].split(QLatin1Char(' '), Qt::SkipEmptyParts);
  for (qsizetype i = 3; i < m.size(); ++i) {
    bool ok = false;
    const int pt = m[i].toInt(&ok);
    if (!ok) continue;
    Codec c;
    c.payloadType = pt;
    const QString prefix = QStringLiteral("a=rtpmap:%1 ").arg(pt);
    for (qsizetype j = r.begin; j < r.end; ++j) {
      if (!lines[j].startsWith(prefix)) continue;
      // "opus/48000/2" gives OPUS, 48000, 2 channels; with no third part there is one channel.
      // When several rtpmap lines match, the last one wins.
      const QStringList enc = lines[j].mid(prefix.size()).trimmed().split(QLatin1Char('/'));
      c.name = enc.value(0).toUpper();
      c.clockRate = enc.value(1).toInt();
      c.channels = enc.size() > 2 ? enc[2].toInt() : 1;
    }
    // Static types 0 and 8 get their fixed encodings without an rtpmap line; any other type
    // without one is left out.
    if (c.name.isEmpty() && pt == 0) c = {0, QStringLiteral("PCMU"), 8000, 1};
    if (c.name.isEmpty() && pt == 8) c = {8, QStringLiteral("PCMA"), 8000, 1};
    if (!c.name.isEmpty()) out << c;
  }
  return out;
}

// The first codec in m= line order that is Opus at 48000 or PCMU/PCMA at 8000.
std::optional<Codec> voiceCodec(const QString &sdp) {
  for (const Codec &c : codecs(sdp)) {
    if (c.name == QLatin1String("OPUS") && c.clockRate == 48000) return c;
    if ((c.name == QLatin1String("PCMU") || c.name == QLatin1String("PCMA")) && c.clockRate == 8000) return c;
  }
  return std::nullopt;
}

// Only a telephone-event at the given clock rate counts.
std::optional<Codec> telephoneEvent(const QString &sdp, int clockRate) {
  for (const Codec &c : codecs(sdp))
    if (c.name == QLatin1String("TELEPHONE-EVENT") && c.clockRate == clockRate) return c;
  return std::nullopt;
}

// Adds the offer's telephone-event to an answer whose voice codec has none at its rate. An audio
// section exists here, since voiceCodec found a codec in it.
QString withTelephoneEventOf(const QString &answer, const QString &offer) {
  const auto voice = voiceCodec(answer);
  if (!voice || telephoneEvent(answer, voice->clockRate)) return answer;
  const auto te = telephoneEvent(offer, voice->clockRate);
  if (!te) return answer;
  QStringList lines = splitLines(answer);
  const Range r = audioSection(lines);
  lines[r.begin] += QLatin1Char(' ') + QString::number(te->payloadType);
  // The new lines go after the last rtpmap or fmtp line, else right after the m= line. Type 101 at
  // 48000 appends " 101" to the m= line and inserts "a=rtpmap:101 telephone-event/48000" and
  // "a=fmtp:101 0-15".
  qsizetype at = r.begin + 1;
  for (qsizetype i = r.begin + 1; i < r.end; ++i)
    if (lines[i].startsWith(QLatin1String("a=rtpmap:")) || lines[i].startsWith(QLatin1String("a=fmtp:"))) at = i + 1;
  lines.insert(at, QStringLiteral("a=rtpmap:%1 telephone-event/%2").arg(te->payloadType).arg(te->clockRate));
  lines.insert(at + 1, QStringLiteral("a=fmtp:%1 0-15").arg(te->payloadType));
  return joinLines(lines);
}

}  // namespace tavu::media::sdp
