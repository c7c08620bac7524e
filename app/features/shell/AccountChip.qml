pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as C
import Tavu.CallUi
import Tavu.L10n as L
import Tavu.Shell
import Tavu.Theme
import Tavu.Widgets

// The account at the foot of the sidebar: the avatar, the display name and under it the state's
// dot with the line text and the state; a click (or Return, Enter or Space while it has the
// keyboard) opens the account menu just above it, as wide as the chip. Choosing a row hands its
// value to the shell's model.
Rectangle {
    id: root
    required property HomeShellModel model

    height: Theme.sizes.accountChipHeight
    radius: Theme.sizes.radiusSmall
    color: area.containsMouse || menu.visible ? Theme.colors.surfaceContainerHigh : "transparent"
    Accessible.role: Accessible.Button
    Accessible.name: root.model.chipName
    Accessible.onPressAction: menu.open()
    activeFocusOnTab: true
    Keys.onReturnPressed: menu.open()
    Keys.onEnterPressed: menu.open()
    Keys.onSpacePressed: menu.open()

    PersonAvatar {
        id: avatar
        anchors { left: parent.left; leftMargin: Theme.sizes.gapSmall; verticalCenter: parent.verticalCenter }
        name: root.model.chipName
        username: root.model.chipUsername
        avatarVersion: root.model.chipAvatarVersion
    }
    Column {
        anchors { left: avatar.right; leftMargin: Theme.sizes.gapSmall; right: chevron.left; rightMargin: Theme.sizes.gapTiny
                  verticalCenter: parent.verticalCenter }
        spacing: Theme.sizes.gapLine
        L.Text {
            width: parent.width
            label: root.model.chipName
            verbatim: true
            font: Theme.labelLarge.font
            color: Theme.colors.onSurface
            elide: Text.ElideRight
        }
        Row {
            width: parent.width
            spacing: Theme.sizes.gapTiny
            Rectangle {
                objectName: "chipDot"
                anchors.verticalCenter: parent.verticalCenter
                width: Theme.sizes.registrationDot; height: width; radius: width / 2
                color: root.model.chipColor
            }
            L.Text {
                objectName: "chipDetail"
                width: parent.width - Theme.sizes.registrationDot - parent.spacing
                label: root.model.chipDetail
                verbatim: true
                font: Theme.bodySmall.font
                color: Theme.colors.onSurfaceVariant
                elide: Text.ElideRight
            }
        }
    }
    TintedSvg {
        id: chevron
        anchors { right: parent.right; rightMargin: Theme.sizes.gapSmall; verticalCenter: parent.verticalCenter }
        width: Theme.sizes.iconSmall
        height: Theme.sizes.iconSmall
        source: UiEnvironment.assetUrl("icons/chevron-up-down.svg")
        color: Theme.colors.onSurfaceVariant
    }
    FocusRing { shown: root.activeFocus }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: menu.open()
    }

    AccountMenu {
        id: menu
        model: root.model
        width: root.width
        y: -height - Theme.sizes.gapTiny
    }
}
