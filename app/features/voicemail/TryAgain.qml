import QtQuick
import QtQuick.Controls.Basic as C
import Tavu.L10n as L
import Tavu.Theme

// The "Try again" button of a list that failed to load.
C.AbstractButton {
    id: root
    objectName: "tryAgain"
    implicitWidth: label.implicitWidth + 2 * Theme.sizes.gapLarge
    implicitHeight: Theme.sizes.secondaryButtonHeight
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: label.shown
    Accessible.onPressAction: root.clicked()
    background: Rectangle {
        radius: height / 2
        color: root.hovered ? Theme.colors.secondaryContainer : "transparent"
        border.width: 1
        border.color: Theme.colors.outlineVariant
    }
    contentItem: L.Text {
        id: label
        label: "Try again"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font: Theme.labelLarge.font
        color: Theme.colors.primary
    }
}
