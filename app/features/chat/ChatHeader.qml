import QtQuick
import QtQuick.Controls.Basic as C
import Tavu.CallUi
import Tavu.L10n as L
import Tavu.Theme
import Tavu.Widgets

// The conversation's header: a back button when there is a back action, the avatar, the title
// and under it the other person's presence or the group's size.
WindowDragArea {
    id: root

    property string title
    property string subtitle
    property string username
    property int avatarVersion: 0
    property string presence
    property bool hasBack: false
    signal back()

    implicitHeight: Theme.sizes.chatHeaderHeight

    C.AbstractButton {
        id: backButton
        objectName: "chatBack"
        visible: root.hasBack
        anchors { left: parent.left; leftMargin: Theme.sizes.gapSmall; verticalCenter: parent.verticalCenter }
        width: Theme.sizes.iconButtonSize
        height: Theme.sizes.iconButtonSize
        Accessible.name: L.L10n.tr("Back", L.L10n.revision)
        Accessible.onPressAction: root.back()
        onClicked: root.back()
        C.ToolTip.visible: hovered
        C.ToolTip.text: L.L10n.tr("Back", L.L10n.revision)
        C.ToolTip.delay: 500
        background: Rectangle {
            radius: width / 2
            color: backButton.hovered ? Theme.colors.surfaceContainerHigh : "transparent"
        }
        contentItem: Item {
            TintedSvg {
                anchors.centerIn: parent
                width: Theme.sizes.icon
                height: Theme.sizes.icon
                source: UiEnvironment.assetUrl("icons/arrow-back.svg")
                color: Theme.components.icon
                transform: Scale { origin.x: Theme.sizes.icon / 2; xScale: L.L10n.rightToLeft ? -1 : 1 }
            }
        }
    }
    PersonAvatar {
        id: avatar
        anchors { left: root.hasBack ? backButton.right : parent.left
                  leftMargin: root.hasBack ? Theme.sizes.gapSmall : WindowChrome.gutter
                  verticalCenter: parent.verticalCenter }
        size: Theme.sizes.avatar
        name: root.title
        username: root.username
        avatarVersion: root.avatarVersion
        presence: root.presence
    }
    Column {
        anchors { left: avatar.right; leftMargin: Theme.sizes.gapMedium; right: parent.right; rightMargin: WindowChrome.gutter
                  verticalCenter: parent.verticalCenter }
        spacing: Theme.sizes.gapLine
        L.Text {
            objectName: "chatTitle"
            width: parent.width
            verbatim: true
            label: root.title
            // Beside the avatar in either writing direction, whatever script the title is in.
            horizontalAlignment: Text.AlignLeft
            font: Theme.titleMedium.font
            color: Theme.colors.onSurface
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        L.Text {
            objectName: "chatSubtitle"
            width: parent.width
            visible: root.subtitle.length > 0
            label: root.subtitle
            horizontalAlignment: Text.AlignLeft
            font: Theme.bodySmall.font
            color: Theme.colors.onSurfaceVariant
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
