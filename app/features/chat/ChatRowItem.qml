import QtQuick
import Tavu.CallUi
import Tavu.L10n as L
import Tavu.Theme
import Tavu.Widgets

// One conversation of the chat list: the avatar, the title over the last message, and at the end
// the time of the last message and the unread count. A click (or the accessible press) chooses it.
Rectangle {
    id: root
    required property string conversationId
    required property string title
    required property string preview
    required property date lastMessageAt
    required property bool hasTime
    required property int unread
    required property string username
    required property int avatarVersion
    required property string presence
    required property bool selected
    signal chosen()

    height: Theme.sizes.chatRowHeight
    color: root.selected ? Theme.components.navIndicator : area.containsMouse ? Theme.colors.surfaceContainerHigh : "transparent"
    Accessible.role: Accessible.Button
    Accessible.name: root.title
    Accessible.selectable: true
    Accessible.selected: root.selected
    Accessible.onPressAction: root.chosen()

    PersonAvatar {
        id: avatar
        anchors { left: parent.left; leftMargin: Theme.sizes.gap; verticalCenter: parent.verticalCenter }
        size: Theme.sizes.avatar
        name: root.title
        username: root.username
        avatarVersion: root.avatarVersion
        presence: root.presence
    }
    Column {
        anchors { left: avatar.right; leftMargin: Theme.sizes.gapMedium; right: trailing.left; rightMargin: Theme.sizes.gapSmall
                  verticalCenter: parent.verticalCenter }
        spacing: Theme.sizes.gapLine
        L.Text {
            width: parent.width
            verbatim: true
            label: root.title
            font: Theme.listTitle.font
            color: Theme.colors.onSurface
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        L.Text {
            width: parent.width
            verbatim: true
            label: root.preview
            font: Theme.listSubtitle.font
            color: Theme.colors.onSurfaceVariant
            elide: Text.ElideRight
            maximumLineCount: 1
            wrapMode: Text.NoWrap
        }
    }
    Column {
        id: trailing
        anchors { right: parent.right; rightMargin: Theme.sizes.gap; verticalCenter: parent.verticalCenter }
        spacing: Theme.sizes.gapTiny
        L.Text {
            anchors.right: parent.right
            visible: root.hasTime
            label: root.hasTime ? Presentation.formatWhen(root.lastMessageAt, Presentation.revision) : ""
            font: Theme.labelSmall.font
            color: Theme.colors.onSurfaceVariant
        }
        Badge {
            anchors.right: parent.right
            count: root.unread
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.chosen()
    }
}
