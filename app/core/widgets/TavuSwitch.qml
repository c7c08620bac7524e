import QtQuick
import QtQuick.Controls.Basic as C
import Tavu.Theme
import Tavu.Widgets

// The compact on/off switch at the end of settings rows. It shows `value` and reports a toggle
// through changed(newValue); the owner changes `value`. Disable it with `enabled: false`.
C.Switch {
    id: root

    property bool value

    signal changed(bool value)

    checkable: false
    checked: root.value
    padding: 0
    spacing: 0
    implicitWidth: implicitIndicatorWidth + leftPadding + rightPadding
    implicitHeight: implicitIndicatorHeight + topPadding + bottomPadding
    focusPolicy: Qt.TabFocus
    opacity: root.enabled ? 1 : 0.38
    onClicked: root.changed(!root.value)
    FocusRing {
        shown: root.visualFocus
        radius: height / 2
    }

    indicator: Rectangle {
        implicitWidth: Theme.components.switchTrackWidth
        implicitHeight: Theme.components.switchTrackHeight
        x: root.leftPadding
        y: root.topPadding + (root.availableHeight - height) / 2
        radius: height / 2
        color: root.checked ? Theme.components.switchTrackOn : Theme.components.switchTrackOff
        border.width: 1
        border.color: root.checked ? Theme.components.switchOutlineOn : Theme.components.switchOutlineOff

        Rectangle {
            objectName: "switchThumb"
            readonly property real inset: (parent.height - height) / 2
            width: Theme.components.switchThumbSize
            height: width
            radius: width / 2
            y: inset
            x: (root.checked !== root.mirrored) ? parent.width - width - inset : inset
            color: root.checked ? Theme.components.switchThumbOn : Theme.components.switchThumbOff
            Behavior on x {
                enabled: !UiEnvironment.reducedMotion
                NumberAnimation { duration: 120; easing.type: Easing.OutCubic }
            }
        }
    }
    contentItem: Item {}
}
