pragma ComponentBehavior: Bound
import QtQuick
import Tavu.L10n as L
import Tavu.Shell
import Tavu.Theme
import Tavu.Widgets

// The wide layout's sidebar: a title strip to drag the window by, the product, one item per
// listed section with its badge, and the account chip at the foot while a session exists.
Rectangle {
    id: root
    objectName: "sidebar"
    required property HomeShellModel model

    color: Theme.colors.surfaceContainerLow

    TitleBarSpacer {
        id: strip
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: Theme.sizes.titleBarHeight
        buttons: false
    }
    Row {
        id: brand
        anchors { left: parent.left; leftMargin: Theme.sizes.gap; top: strip.bottom }
        spacing: Theme.sizes.gapSmall
        TavuMark {
            size: Theme.sizes.iconButtonSize
        }
        L.Text {
            anchors.verticalCenter: parent.verticalCenter
            label: "Tavu"
            font: Theme.titleLarge.font
            color: Theme.colors.onSurface
        }
    }
    Column {
        anchors { left: parent.left; right: parent.right; top: brand.bottom; topMargin: Theme.sizes.gap
                  leftMargin: Theme.sizes.gapMedium; rightMargin: Theme.sizes.gapMedium }
        spacing: Theme.sizes.gapTiny
        Repeater {
            model: root.model.sections
            delegate: SidebarItem {
                width: parent.width
                onActivated: root.model.select(section)
            }
        }
    }
    AccountChip {
        visible: root.model.hasSession
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: Theme.sizes.gapMedium }
        model: root.model
    }
}
