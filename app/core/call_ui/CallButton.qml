import QtQuick
import QtQuick.Controls.Basic as C
import Tavu.CallUi
import Tavu.L10n as L
import Tavu.Widgets

// The round call-control button: a white icon on `color`, with a tooltip (unless a screen switches
// tooltips off; it stays the accessible name). Without a `pressAction` (a function) it is drawn
// faded and does nothing.
C.AbstractButton {
    id: root

    property string iconName: "call"
    property color color
    property var pressAction: null
    property string tooltip
    property bool tooltipShown: true
    property real diameter: CallMetrics.keySize

    enabled: root.pressAction !== null && root.pressAction !== undefined
    implicitWidth: root.diameter
    implicitHeight: root.diameter
    focusPolicy: Qt.TabFocus
    opacity: root.enabled ? 1 : 0.38
    Accessible.name: L.L10n.tr(root.tooltip, L.L10n.revision)
    onClicked: if (root.enabled) root.pressAction()
    // A screen reader's press: this Qt's buttons would not click on it by themselves.
    Accessible.onPressAction: if (root.enabled) root.pressAction()

    C.ToolTip.visible: root.tooltipShown && root.hovered && root.tooltip !== ""
    C.ToolTip.text: L.L10n.tr(root.tooltip, L.L10n.revision)
    C.ToolTip.delay: 500
    FocusRing {
        shown: root.visualFocus
        radius: height / 2
    }

    background: Rectangle {
        radius: width / 2
        color: root.color
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "white"
            opacity: root.pressed ? 0.18 : root.hovered ? 0.08 : 0
        }
    }
    contentItem: Item {
        Image {
            anchors.centerIn: parent
            width: root.diameter * 0.4
            height: width
            sourceSize: Qt.size(width * 2, height * 2)
            source: UiEnvironment.assetUrl("icons/" + root.iconName + ".svg")
            Accessible.ignored: true
        }
    }
}
