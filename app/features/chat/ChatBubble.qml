import QtQuick
import Tavu.CallUi
import Tavu.L10n as L
import Tavu.Theme
import Tavu.Widgets

// One row of a conversation: a day label, or a message bubble. Own messages stand at the end side
// on a tint of the primary colour, others' at the start side with the sender's avatar beside the
// last bubble of a run and, in a group, the sender's name over the first. The body is shown
// exactly as sent, as plain text. Under the user's last own message the delivery or read line.
Item {
    id: root

    required property bool isDay
    required property string dayText
    required property var messageId
    required property bool mine
    required property bool firstInRun
    required property bool lastInRun
    required property bool lastOfMine
    required property string body
    required property string senderName
    required property bool showName
    required property color tint
    required property string clock
    required property int tick
    required property bool allRead
    required property string statusText
    required property bool statusAction
    required property bool avatarShown
    required property string avatarUsername
    required property int avatarVersion
    signal seenRequested(var messageId)

    readonly property real maxBubbleWidth: Math.min(width * 0.78, Theme.sizes.chatBubbleMaxWidth)
    readonly property color bubbleColor: root.mine
        ? Qt.tint(Theme.colors.surface, Qt.rgba(Theme.colors.primary.r, Theme.colors.primary.g, Theme.colors.primary.b, 0.18))
        : Theme.colors.surfaceContainerHighest

    implicitHeight: root.isDay ? dayPill.height + 2 * Theme.sizes.gapSmall
                               : bubble.height + (status.visible ? status.height + Theme.sizes.gapTiny : 0)
                                 + (root.lastInRun ? Theme.sizes.chatRunGap : Theme.sizes.chatBubbleGap)

    Rectangle {
        id: dayPill
        objectName: "chatDay"
        visible: root.isDay
        anchors.centerIn: parent
        width: dayLabel.implicitWidth + 2 * Theme.sizes.gapMedium
        height: dayLabel.implicitHeight + Theme.sizes.gapTiny * 2
        radius: height / 2
        color: Theme.colors.surfaceContainerHigh
        L.Text {
            id: dayLabel
            anchors.centerIn: parent
            label: root.dayText
            font: Theme.labelSmall.font
            color: Theme.colors.onSurfaceVariant
        }
    }

    Item {
        id: avatarSlot
        visible: !root.isDay && !root.mine
        anchors { left: parent.left; leftMargin: WindowChrome.gutter; top: bubble.bottom; topMargin: -height }
        width: Theme.sizes.chatAvatar
        height: Theme.sizes.chatAvatar
        PersonAvatar {
            visible: root.avatarShown
            anchors.fill: parent
            size: Theme.sizes.chatAvatar
            name: root.senderName
            username: root.avatarUsername
            avatarVersion: root.avatarVersion
        }
    }

    Rectangle {
        id: bubble
        objectName: "chatBubble"
        visible: !root.isDay
        anchors.top: parent.top
        anchors.left: root.mine ? undefined : avatarSlot.right
        anchors.leftMargin: Theme.sizes.gapSmall
        anchors.right: root.mine ? parent.right : undefined
        anchors.rightMargin: WindowChrome.gutter
        width: Math.min(root.maxBubbleWidth,
                        Math.max(name.visible ? name.implicitWidth : 0, Math.ceil(bodyWidth.implicitWidth) + 1, timeLine.width)
                        + 2 * Theme.sizes.chatBubblePadding)

        // The body laid out unwrapped: the bubble is as wide as its widest line, up to its limit.
        Text {
            id: bodyWidth
            visible: false
            textFormat: Text.PlainText
            font: bodyText.font
            text: root.body
        }
        height: content.height + 2 * Theme.sizes.gapSmall
        radius: Theme.sizes.chatBubbleRadius
        color: root.bubbleColor

        // The sharper bottom corner on the sender's side under the last bubble of a run.
        Rectangle {
            visible: root.lastInRun
            width: Theme.sizes.chatBubbleRadius
            height: Theme.sizes.chatBubbleRadius
            anchors.bottom: parent.bottom
            anchors.left: root.mine ? undefined : parent.left
            anchors.right: root.mine ? parent.right : undefined
            radius: Theme.sizes.chatBubbleTailRadius
            color: root.bubbleColor
        }

        Column {
            id: content
            anchors { left: parent.left; right: parent.right; top: parent.top
                      leftMargin: Theme.sizes.chatBubblePadding; rightMargin: Theme.sizes.chatBubblePadding
                      topMargin: Theme.sizes.gapSmall }
            spacing: Theme.sizes.gapLine

            L.Text {
                id: name
                visible: root.showName
                width: parent.width
                verbatim: true
                label: root.senderName
                font: Theme.labelLarge.font
                color: root.tint
                elide: Text.ElideRight
            }
            TextEdit {
                id: bodyText
                objectName: "chatBody"
                width: parent.width
                readOnly: true
                selectByMouse: true
                // Exactly as sent: no markup, no translation, no digit conversion.
                textFormat: TextEdit.PlainText
                text: root.body
                wrapMode: TextEdit.Wrap
                font: Theme.bodyMedium.font
                color: Theme.colors.onSurface
                selectionColor: Theme.colors.primary
                selectedTextColor: Theme.colors.onPrimary
                Accessible.role: Accessible.StaticText
                Accessible.name: root.body
            }
            Item {
                width: parent.width
                height: timeLine.height
                Row {
                    id: timeLine
                    anchors.right: parent.right
                    spacing: Theme.sizes.gapTiny
                    L.Text {
                        objectName: "chatTime"
                        label: root.clock
                        font: Theme.labelSmall.font
                        color: Theme.colors.onSurfaceVariant
                    }
                    TintedSvg {
                        visible: root.mine && root.tick > 0
                        anchors.verticalCenter: parent.verticalCenter
                        width: Theme.sizes.iconSmall
                        height: Theme.sizes.iconSmall
                        source: UiEnvironment.assetUrl(root.tick === 2 ? "icons/check-double.svg" : "icons/check.svg")
                        color: root.allRead ? Theme.colors.primary : Theme.colors.onSurfaceVariant
                    }
                }
                MouseArea {
                    anchors.fill: timeLine
                    enabled: root.mine
                    cursorShape: root.mine ? Qt.PointingHandCursor : Qt.ArrowCursor
                    onClicked: root.seenRequested(root.messageId)
                }
            }
        }
    }

    L.Text {
        id: status
        objectName: "chatStatus"
        visible: !root.isDay && root.lastOfMine && root.statusText.length > 0
        anchors { right: parent.right; rightMargin: WindowChrome.gutter; top: bubble.bottom; topMargin: Theme.sizes.gapTiny }
        label: root.statusText
        font: Theme.labelSmall.font
        color: Theme.colors.onSurfaceVariant
        Accessible.role: root.statusAction ? Accessible.Button : Accessible.StaticText
        Accessible.onPressAction: if (root.statusAction) root.seenRequested(root.messageId)
        MouseArea {
            anchors.fill: parent
            enabled: root.statusAction
            cursorShape: Qt.PointingHandCursor
            onClicked: root.seenRequested(root.messageId)
        }
    }
}
