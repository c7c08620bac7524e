import QtQuick
import QtQuick.Controls.Basic as C
import Tavu.L10n as L
import Tavu.Theme

// A text button of the chat screens: outlined, or filled with the primary colour. `label` is
// English, shown translated.
C.AbstractButton {
    id: root

    property string label
    property bool filled: false

    implicitWidth: text.implicitWidth + 2 * Theme.sizes.gap
    implicitHeight: Theme.components.buttonMinHeight
    Accessible.role: Accessible.Button
    Accessible.name: L.L10n.tr(root.label, L.L10n.revision)
    Accessible.onPressAction: root.clicked()

    background: Rectangle {
        radius: height / 2
        color: root.filled ? Theme.colors.primary : root.hovered ? Theme.colors.surfaceContainerHigh : "transparent"
        border.width: root.filled ? 0 : 1
        border.color: Theme.components.outlinedButtonBorder
    }
    contentItem: L.Text {
        id: text
        label: root.label
        font: Theme.labelLarge.font
        color: root.filled ? Theme.colors.onPrimary : Theme.colors.primary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
