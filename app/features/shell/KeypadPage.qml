import QtQuick
import QtQuick.Controls.Basic as C
import Tavu.Calls
import Tavu.L10n as L
import Tavu.Theme
import Tavu.Widgets

// The keypad on a page of its own in a narrow window: a header with Back and the title
// "Keypad", the phone panel below. Back, and the system's back key, run `back`.
Item {
    id: root
    signal back()

    focus: true
    Keys.onBackPressed: root.back()

    WindowDragArea {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: Theme.sizes.panelHeaderHeight

        C.AbstractButton {
            id: backButton
            objectName: "keypadBack"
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
        L.Text {
            anchors { left: backButton.right; leftMargin: Theme.sizes.gapSmall; verticalCenter: parent.verticalCenter }
            label: "Keypad"
            font: Theme.headlineSmall.font
            color: Theme.colors.onSurface
        }
    }
    PhonePanel {
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom }
    }
}
