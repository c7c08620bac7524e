import QtQuick
import QtQuick.Controls.Basic as C
import Tavu.L10n as L
import Tavu.Theme
import Tavu.Widgets

// A round icon button with a translated tooltip, which is also its accessible name.
C.AbstractButton {
    id: root
    // An asset name such as "icons/refresh.svg"; the tooltip is English.
    property string glyph
    property string tip
    property color ink: Theme.components.icon
    property color fill: "transparent"
    property real iconSize: Theme.sizes.icon

    implicitWidth: Theme.sizes.iconButtonSize
    implicitHeight: Theme.sizes.iconButtonSize
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.Button
    Accessible.name: L.L10n.tr(root.tip, L.L10n.revision)
    Accessible.onPressAction: if (root.enabled) root.clicked()
    C.ToolTip.visible: root.hovered && root.tip.length > 0
    C.ToolTip.delay: 500
    C.ToolTip.text: Accessible.name
    opacity: root.enabled ? 1 : 0.4
    FocusRing {
        shown: root.visualFocus
        radius: height / 2
    }
    background: Rectangle {
        radius: width / 2
        color: root.hovered && root.fill === Qt.color("transparent") ? Theme.colors.surfaceContainerHigh : root.fill
    }
    contentItem: Item {
        TintedSvg {
            anchors.centerIn: parent
            width: root.iconSize
            height: root.iconSize
            source: root.glyph.length > 0 ? UiEnvironment.assetUrl(root.glyph) : ""
            color: root.ink
        }
    }
}
