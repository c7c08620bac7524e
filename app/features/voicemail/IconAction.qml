import QtQuick
import QtQuick.Controls.Basic as C
import Tavu.L10n as L
import Tavu.Theme
import Tavu.Widgets

// A round icon button with a tooltip (English, shown translated) that is also its accessible name.
C.AbstractButton {
    id: root

    property string glyph
    property string tip
    property color ink: Theme.colors.onSurfaceVariant

    width: Theme.sizes.iconButtonSize
    height: width
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: L.L10n.tr(root.tip, L.L10n.revision)
    Accessible.onPressAction: root.clicked()
    C.ToolTip.visible: hovered
    C.ToolTip.text: Accessible.name
    FocusRing {
        shown: root.visualFocus
        radius: height / 2
    }
    background: Rectangle {
        radius: width / 2
        color: root.hovered && root.enabled ? Theme.colors.secondaryContainer : "transparent"
    }
    contentItem: Item {
        TintedSvg {
            anchors.centerIn: parent
            width: Theme.sizes.icon
            height: width
            source: UiEnvironment.assetUrl(root.glyph)
            color: root.ink
            opacity: root.enabled ? 1 : 0.38
        }
    }
}
