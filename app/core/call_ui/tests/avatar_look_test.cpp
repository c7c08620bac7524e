// What an avatar shows without a photo, and whose photo it shows: the colour hash over UTF-16
// code units, initials by user-perceived character, the icon for numbers, the photo owner.
#include "core/call_ui/avatar_look.h"
#include "tests/suites/test_suite.h"

#include <QTest>

using tavu::Colleague;
using tavu::PhotoOwner;

// Lets QFETCH carry an optional owner; an empty optional means no photo is shown.
Q_DECLARE_METATYPE(std::optional<tavu::PhotoOwner>)

class AvatarLookTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row pins avatarHash's value and the palette index that avatarColor must pick for that
  // name. The empty name expects 1, per its title's rule that a zero hash becomes 1.
  void hashAndColour_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<uint>("hash");
    QTest::addColumn<int>("colour");
    QTest::newRow("empty: 0 becomes 1") << "" << 1u << 1;
    QTest::newRow("a") << "a" << 170824770u << 0;
    QTest::newRow("reception") << "reception" << 118100496u << 0;
    QTest::newRow("Front Desk Team") << "Front Desk Team" << 297875097u << 3;
    QTest::newRow("Persian") << u"مریم احمدی"_qs << 161120093u << 5;
    // Outside the basic plane: both code units of the surrogate pair count.
    QTest::newRow("emoji") << u"😀 Joy"_qs << 474083414u << 2;
    QTest::newRow("Deseret letter") << u"𐐀bc"_qs << 456209918u << 2;
  }
  void hashAndColour() {
    QFETCH(QString, name);
    QFETCH(uint, hash);
    QFETCH(int, colour);
    QCOMPARE(tavu::avatarHash(name), hash);
    QCOMPARE(tavu::avatarColor(name), tavu::avatarColors().at(colour));
  }

  // Pins the palette's order and values. Reordering the list would change which colour each name
  // in hashAndColour gets.
  void coloursInOrder() {
    const auto &colours = tavu::avatarColors();
    const QStringList names{"#ff6e8bff", "#ff4fc3b5", "#ffe08a6b", "#ffb685f2", "#ff6fb6e8", "#ffd9a441"};
    for (int i = 0; i < 6; ++i) QCOMPARE(colours.at(i).name(QColor::HexArgb), names.at(i));
  }

  // icon is true when the first non-blank character is a digit, plus, star or hash. Initials are
  // the first character of the first and last word, upper-cased, even for icon names: "+98 21 555"
  // gives "+5", and a single word "*97" gives "*". A name that is empty or only blanks gives "?".
  void initialsOrIcon_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("icon");
    QTest::addColumn<QString>("initials");
    QTest::newRow("one word") << "reception" << false << "R";
    QTest::newRow("first and last word") << "Front Desk Team" << false << "FT";
    QTest::newRow("runs of blanks") << "  ada \t  lovelace " << false << "AL";
    QTest::newRow("blanks only") << "   " << false << "?";
    QTest::newRow("empty") << "" << false << "?";
    QTest::newRow("number") << "+98 21 555" << true << "+5";
    QTest::newRow("star code") << "*97" << true << "*";
    QTest::newRow("hash code") << " #31" << true << "#";
    QTest::newRow("digit first") << "1003" << true << "1";
    QTest::newRow("Persian") << u"مریم احمدی"_qs << false << u"ما"_qs;
    QTest::newRow("emoji is one character") << u"😀 joy"_qs << false << u"😀J"_qs;
    // The lowercase letter comes back in its uppercase form, so case mapping works beyond the
    // basic plane.
    QTest::newRow("letter outside the basic plane") << u"𐐨bc"_qs << false << u"𐐀"_qs;
    // The decomposed letter keeps its combining mark through upper-casing, so the initial is two
    // code units.
    QTest::newRow("combining mark stays with its letter") << u"e\u0301mile zola"_qs << false << u"E\u0301Z"_qs;
    QTest::newRow("flag is one character") << u"🇮🇷 team"_qs << false << u"🇮🇷T"_qs;
  }
  void initialsOrIcon() {
    QFETCH(QString, name);
    QFETCH(bool, icon);
    QFETCH(QString, initials);
    QCOMPARE(tavu::avatarShowsIcon(name), icon);
    QCOMPARE(tavu::avatarInitials(name), initials);
  }

  // An own username wins only with a nonzero version. Otherwise the first directory entry at the
  // extension with a nonzero avatarVersion is the owner: 1004 skips mina (0) for mina2 (5). No
  // directory, an extension with no photo or no match, or an empty extension with version 0 all
  // give no owner.
  void photoOwner_data() {
    QTest::addColumn<QString>("username");
    QTest::addColumn<qint64>("version");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<bool>("withDirectory");
    QTest::addColumn<std::optional<PhotoOwner>>("owner");
    QTest::newRow("own version") << "ali" << qint64(2) << "1003" << true << std::optional(PhotoOwner{"ali", 2});
    QTest::newRow("by extension") << "" << qint64(0) << "1003" << true << std::optional(PhotoOwner{"reza", 3});
    QTest::newRow("first with a photo") << "" << qint64(0) << "1004" << true << std::optional(PhotoOwner{"mina2", 5});
    QTest::newRow("extension without photo") << "" << qint64(0) << "1005" << true << std::optional<PhotoOwner>();
    QTest::newRow("unknown extension") << "" << qint64(0) << "1999" << true << std::optional<PhotoOwner>();
    QTest::newRow("no directory yet") << "" << qint64(0) << "1003" << false << std::optional<PhotoOwner>();
    QTest::newRow("nothing given") << "ali" << qint64(0) << "" << true << std::optional<PhotoOwner>();
  }
  void photoOwner() {
    QFETCH(QString, username);
    QFETCH(qint64, version);
    QFETCH(QString, extension);
    QFETCH(bool, withDirectory);
    QFETCH(std::optional<PhotoOwner>, owner);
    const auto person = [](const char *ext, const char *user, qint64 v) {
      Colleague c;
      c.extension = QString::fromLatin1(ext);
      c.username = QString::fromLatin1(user);
      c.avatarVersion = v;
      return c;
    };
    const QList<Colleague> directory{person("1003", "reza", 3), person("1004", "mina", 0), person("1004", "mina2", 5),
                                     person("1005", "sara", 0)};
    QCOMPARE(tavu::photoOwner(username, version, extension, withDirectory ? &directory : nullptr), owner);
  }
};

TAVU_TEST_GUILESS_MAIN(AvatarLookTest)
#include "avatar_look_test.moc"
