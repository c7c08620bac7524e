#pragma once
// The measures the screens share, in logical pixels: the spacing scale, the radii, the heights of
// controls and rows, icon and mark sizes, and the text sizes the type scale has no role for. The
// same in both variants and both languages.

#include <QMetaType>

namespace tavu {

struct SizeTheme {
  Q_GADGET
  Q_PROPERTY(int gapLine MEMBER gapLine)
  Q_PROPERTY(int gapTiny MEMBER gapTiny)
  Q_PROPERTY(int gapLabel MEMBER gapLabel)
  Q_PROPERTY(int gapSmall MEMBER gapSmall)
  Q_PROPERTY(int gapRow MEMBER gapRow)
  Q_PROPERTY(int gapMedium MEMBER gapMedium)
  Q_PROPERTY(int gap MEMBER gap)
  Q_PROPERTY(int gapLarge MEMBER gapLarge)
  Q_PROPERTY(int gapHuge MEMBER gapHuge)
  Q_PROPERTY(int gapSection MEMBER gapSection)
  Q_PROPERTY(int margin MEMBER margin)
  Q_PROPERTY(int fieldPadding MEMBER fieldPadding)
  Q_PROPERTY(int radiusSmall MEMBER radiusSmall)
  Q_PROPERTY(int radiusLarge MEMBER radiusLarge)
  Q_PROPERTY(int radiusSheet MEMBER radiusSheet)
  Q_PROPERTY(int ringWidth MEMBER ringWidth)
  Q_PROPERTY(int titleBarHeight MEMBER titleBarHeight)
  Q_PROPERTY(int captionButtonWidth MEMBER captionButtonWidth)
  Q_PROPERTY(int captionButtonHeight MEMBER captionButtonHeight)
  Q_PROPERTY(int captionGlyph MEMBER captionGlyph)
  Q_PROPERTY(int pillHeight MEMBER pillHeight)
  Q_PROPERTY(int filterPillHeight MEMBER filterPillHeight)
  Q_PROPERTY(int tabHeight MEMBER tabHeight)
  Q_PROPERTY(int clearButton MEMBER clearButton)
  Q_PROPERTY(int iconButtonSize MEMBER iconButtonSize)
  Q_PROPERTY(int rowHeight MEMBER rowHeight)
  Q_PROPERTY(int searchHeight MEMBER searchHeight)
  Q_PROPERTY(int secondaryButtonHeight MEMBER secondaryButtonHeight)
  Q_PROPERTY(int fieldHeight MEMBER fieldHeight)
  Q_PROPERTY(int submitHeight MEMBER submitHeight)
  Q_PROPERTY(int panelHeaderHeight MEMBER panelHeaderHeight)
  Q_PROPERTY(int tileHeight MEMBER tileHeight)
  Q_PROPERTY(int choiceRowHeight MEMBER choiceRowHeight)
  Q_PROPERTY(int buttonWidth MEMBER buttonWidth)
  Q_PROPERTY(int searchWidth MEMBER searchWidth)
  Q_PROPERTY(int sheetHandleWidth MEMBER sheetHandleWidth)
  Q_PROPERTY(int sheetHandleHeight MEMBER sheetHandleHeight)
  Q_PROPERTY(int registrationDot MEMBER registrationDot)
  Q_PROPERTY(int statusDot MEMBER statusDot)
  Q_PROPERTY(int iconSmall MEMBER iconSmall)
  Q_PROPERTY(int icon MEMBER icon)
  Q_PROPERTY(int radio MEMBER radio)
  Q_PROPERTY(int avatar MEMBER avatar)
  Q_PROPERTY(int emptyIcon MEMBER emptyIcon)
  Q_PROPERTY(int loadingMark MEMBER loadingMark)
  Q_PROPERTY(int markFull MEMBER markFull)
  Q_PROPERTY(int mark MEMBER mark)
  Q_PROPERTY(int inputText MEMBER inputText)
  Q_PROPERTY(int headingText MEMBER headingText)
  Q_PROPERTY(int displayText MEMBER displayText)
  Q_PROPERTY(int codeLetterSpacing MEMBER codeLetterSpacing)
  Q_PROPERTY(int formWidth MEMBER formWidth)
  Q_PROPERTY(int phonePanelWidth MEMBER phonePanelWidth)
  Q_PROPERTY(int bandHeight MEMBER bandHeight)
  Q_PROPERTY(int twoPanesFrom MEMBER twoPanesFrom)
  Q_PROPERTY(int contentMaxWidth MEMBER contentMaxWidth)
  Q_PROPERTY(int cardMaxWidth MEMBER cardMaxWidth)
  Q_PROPERTY(int callAvatar MEMBER callAvatar)
  Q_PROPERTY(int callPulse MEMBER callPulse)
  Q_PROPERTY(int callToggle MEMBER callToggle)
  Q_PROPERTY(int handheldAvatar MEMBER handheldAvatar)
  Q_PROPERTY(int handheldAvatarSmall MEMBER handheldAvatarSmall)
  Q_PROPERTY(int handheldAvatarCompact MEMBER handheldAvatarCompact)
  Q_PROPERTY(int handheldControl MEMBER handheldControl)
  Q_PROPERTY(int handheldSmallBelow MEMBER handheldSmallBelow)
  Q_PROPERTY(int scanFrame MEMBER scanFrame)
  Q_PROPERTY(int bannerButton MEMBER bannerButton)
  Q_PROPERTY(int bannerToggle MEMBER bannerToggle)
  Q_PROPERTY(int sidebarWidth MEMBER sidebarWidth)
  Q_PROPERTY(int sidebarItemHeight MEMBER sidebarItemHeight)
  Q_PROPERTY(int dialerColumnWidth MEMBER dialerColumnWidth)
  Q_PROPERTY(int navBarFloatHeight MEMBER navBarFloatHeight)
  Q_PROPERTY(int navClearance MEMBER navClearance)
  Q_PROPERTY(int navFade MEMBER navFade)
  Q_PROPERTY(int badgeHeight MEMBER badgeHeight)
  Q_PROPERTY(int dialButtonSize MEMBER dialButtonSize)
  Q_PROPERTY(int accountChipHeight MEMBER accountChipHeight)
  Q_PROPERTY(int accountMenuRowHeight MEMBER accountMenuRowHeight)
  Q_PROPERTY(int profileSheetWidth MEMBER profileSheetWidth)
  Q_PROPERTY(int profileAvatar MEMBER profileAvatar)
  Q_PROPERTY(int profileBadge MEMBER profileBadge)
  Q_PROPERTY(int chatRowHeight MEMBER chatRowHeight)
  Q_PROPERTY(int chatListWidth MEMBER chatListWidth)
  Q_PROPERTY(int chatWideFrom MEMBER chatWideFrom)
  Q_PROPERTY(int chatListClearance MEMBER chatListClearance)
  Q_PROPERTY(int directoryRowHeight MEMBER directoryRowHeight)
  Q_PROPERTY(int chatHeaderHeight MEMBER chatHeaderHeight)
  Q_PROPERTY(int chatBubbleMaxWidth MEMBER chatBubbleMaxWidth)
  Q_PROPERTY(int chatBubblePadding MEMBER chatBubblePadding)
  Q_PROPERTY(int chatBubbleRadius MEMBER chatBubbleRadius)
  Q_PROPERTY(int chatBubbleTailRadius MEMBER chatBubbleTailRadius)
  Q_PROPERTY(int chatBubbleGap MEMBER chatBubbleGap)
  Q_PROPERTY(int chatRunGap MEMBER chatRunGap)
  Q_PROPERTY(int chatAvatar MEMBER chatAvatar)
  Q_PROPERTY(int chatSendButton MEMBER chatSendButton)
  Q_PROPERTY(int chatComposerLines MEMBER chatComposerLines)
  Q_PROPERTY(int chatPickerRowHeight MEMBER chatPickerRowHeight)
  Q_PROPERTY(int newDot MEMBER newDot)
  Q_PROPERTY(int listenerDot MEMBER listenerDot)
  Q_PROPERTY(int clipBarHeight MEMBER clipBarHeight)
  Q_PROPERTY(int settingsWidth MEMBER settingsWidth)
  Q_PROPERTY(int settingsAvatar MEMBER settingsAvatar)
  Q_PROPERTY(int chevron MEMBER chevron)
  Q_PROPERTY(int connectionLogHeight MEMBER connectionLogHeight)
  Q_PROPERTY(int logText MEMBER logText)
  Q_PROPERTY(int clipProgress MEMBER clipProgress)
  Q_PROPERTY(int setupIcon MEMBER setupIcon)
  Q_PROPERTY(int recentRowHeight MEMBER recentRowHeight)
  Q_PROPERTY(int runCallHeight MEMBER runCallHeight)
  Q_PROPERTY(int callBackButton MEMBER callBackButton)
  Q_PROPERTY(int callDetailsWidth MEMBER callDetailsWidth)
  Q_PROPERTY(int recordingDialogWidth MEMBER recordingDialogWidth)
  Q_PROPERTY(int playButton MEMBER playButton)

 public:
  // Spacing, smallest first; gapLine sits between a row's title and its description.
  int gapLine = 2, gapTiny = 4, gapLabel = 6, gapSmall = 8, gapRow = 10, gapMedium = 12, gap = 16,
      gapLarge = 24, gapHuge = 32, gapSection = 40, margin = 48;
  int fieldPadding = 14;  // between a field's edge and its text
  // Radii besides the controls' 12; a bottom sheet rounds only its top corners.
  int radiusSmall = 10, radiusLarge = 14, radiusSheet = 16;
  int ringWidth = 2;  // the stroke of a radio button's ring and of the ring around a presence dot
  // The title bar and its minimise, maximise and close buttons with their drawn glyphs.
  int titleBarHeight = 40, captionButtonWidth = 46, captionButtonHeight = 32, captionGlyph = 10;
  // Heights of controls and rows. clearButton is the round button inside a search field.
  int pillHeight = 32, filterPillHeight = 36, tabHeight = 40, clearButton = 32, iconButtonSize = 36,
      rowHeight = 44, searchHeight = 44, secondaryButtonHeight = 46, fieldHeight = 48, submitHeight = 50;
  // A section panel's title row, the "Call from" tile and a row of its sheet of choices.
  int panelHeaderHeight = 56, tileHeight = 56, choiceRowHeight = 64;
  int buttonWidth = 160;  // a lone button's width
  int searchWidth = 320;  // a search field's width when its layout gives it none
  int phonePanelWidth = 340;  // the widest the phone panel's pad or call grows
  int sheetHandleWidth = 32, sheetHandleHeight = 4;  // the drag handle at the top of a bottom sheet
  // Marks and icons. registrationDot shows whether a line is registered; emptyIcon heads an empty
  // list; the product mark shows its full drawing from markFull up, the small one below.
  int registrationDot = 8, statusDot = 10, iconSmall = 16, icon = 18, radio = 20, avatar = 40,
      emptyIcon = 40, loadingMark = 40, markFull = 48, mark = 56;
  // Text sizes outside the type scale, and the letter spacing of a connection code.
  int inputText = 15, headingText = 28, displayText = 40, codeLetterSpacing = 2;
  // Page layout: a form's column, a card's column, a brand band across the top of a narrow page,
  // the window width from which a page shows two panes side by side, and the widest content.
  int formWidth = 380, cardMaxWidth = 420, bandHeight = 260, twoPanesFrom = 860, contentMaxWidth = 1360;
  // The call screen: the caller's avatar, the square its pulsing ring grows to, a round toggle.
  int callAvatar = 96, callPulse = 152, callToggle = 56;
  // The handheld call screen: the caller's avatar (smaller below handheldSmallBelow of height, and
  // in the one-row caller of an open panel) and a round control.
  int handheldAvatar = 120, handheldAvatarSmall = 88, handheldAvatarCompact = 48, handheldControl = 64,
      handheldSmallBelow = 720;
  int scanFrame = 240;  // the QR scanner's aiming frame
  // The call banner: its round call buttons and its small toggles.
  int bannerButton = 36, bannerToggle = 32;
  // The home shell: the wide layout's sidebar with its items and the dialer column; the narrow
  // layout's floating tab bar, the part of the window's bottom it keeps clear (the bar, the gap
  // below it and the room above it) and the fade under it; a badge's height, the floating dial
  // button, the account chip and the rows of its menu.
  int sidebarWidth = 232, sidebarItemHeight = 40, dialerColumnWidth = 360;
  int navBarFloatHeight = 60, navClearance = 76, navFade = 48;
  int badgeHeight = 18, dialButtonSize = 56, accountChipHeight = 56, accountMenuRowHeight = 40;
  // The profile sheet: the widest its dialog grows, the photo control and its corner badges.
  int profileSheetWidth = 400, profileAvatar = 104, profileBadge = 28;
  // The chat list: a conversation's row, the list's width beside the open conversation, the tab
  // width from which they stand side by side, and the room below the last row that keeps it
  // clear of the floating "New chat" button.
  int chatRowHeight = 72, chatListWidth = 340, chatWideFrom = 720, chatListClearance = 64;
  // A colleague's row in the directory.
  int directoryRowHeight = 64;
  // A conversation: its header; a bubble's widest, inner padding, corner and sharper run-end
  // corner; the gaps inside and after a run; the sender's avatar; the send button; the lines the
  // composer grows to; a row of the people picker.
  int chatHeaderHeight = 64, chatBubbleMaxWidth = 520, chatBubblePadding = 12, chatBubbleRadius = 18,
      chatBubbleTailRadius = 4, chatBubbleGap = 2, chatRunGap = 10, chatAvatar = 28, chatSendButton = 44,
      chatComposerLines = 5, chatPickerRowHeight = 56;
  // The voicemail and feedback cards: the dot of a new message, a listener's dot in the row of who
  // heard it, and the clip's progress bar.
  int newDot = 8, listenerDot = 22, clipBarHeight = 4;
  // The settings page: the widest its column of cards grows, the account row's avatar, a row's
  // chevron, the expanded connection log's box and its text, a greeting's loading ring, and the
  // circle of a device-setup step's icon.
  int settingsWidth = 720, settingsAvatar = 30, chevron = 20, connectionLogHeight = 240, logText = 12,
      clipProgress = 18, setupIcon = 52;
  // The call history: a row, a call inside an open run, the round call-back button, the widest
  // the call details grow, the recording player and its play button.
  int recentRowHeight = 64, runCallHeight = 44, callBackButton = 40, callDetailsWidth = 360,
      recordingDialogWidth = 440, playButton = 56;
};

}  // namespace tavu

Q_DECLARE_METATYPE(tavu::SizeTheme)
