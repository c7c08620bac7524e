import QtQuick
import Tavu.Theme
import Tavu.Widgets

// Minimise, maximise/restore and close, drawn for the light or the dark theme.
Row {
    id: root
    property bool dark: false
    readonly property color glyph: dark ? "#E6E7EE" : "#2A2B33"
    readonly property color hover: dark ? "#2E3038" : "#E4E5EC"

    visible: WindowChrome.isDesktop
    spacing: 0

    component CaptionButton: Rectangle {
        id: button
        property string kind
        property color hoverColor: root.hover
        signal activated()
        width: Theme.sizes.captionButtonWidth
        height: Theme.sizes.captionButtonHeight
        color: area.containsMouse ? hoverColor : "transparent"
        Accessible.role: Accessible.Button
        Accessible.name: kind

        Canvas {
            anchors.centerIn: parent
            width: Theme.sizes.captionGlyph
            height: Theme.sizes.captionGlyph
            property color stroke: button.kind === "close" && area.containsMouse ? "#FFFFFF" : root.glyph
            onStrokeChanged: requestPaint()
            onPaint: {
                const ctx = getContext("2d");
                ctx.reset();
                ctx.strokeStyle = stroke;
                ctx.lineWidth = 1;
                if (button.kind === "minimize") {
                    ctx.beginPath(); ctx.moveTo(0, 5.5); ctx.lineTo(10, 5.5); ctx.stroke();
                } else if (button.kind === "maximize") {
                    ctx.strokeRect(0.5, 0.5, 9, 9);
                } else if (button.kind === "restore") {
                    ctx.strokeRect(0.5, 2.5, 7, 7);
                    ctx.beginPath(); ctx.moveTo(2.5, 2.5); ctx.lineTo(2.5, 0.5); ctx.lineTo(9.5, 0.5);
                    ctx.lineTo(9.5, 7.5); ctx.lineTo(7.5, 7.5); ctx.stroke();
                } else {
                    ctx.beginPath(); ctx.moveTo(0, 0); ctx.lineTo(10, 10);
                    ctx.moveTo(10, 0); ctx.lineTo(0, 10); ctx.stroke();
                }
            }
        }

        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            onClicked: button.activated()
        }
    }

    CaptionButton { kind: "minimize"; onActivated: WindowChrome.minimize() }
    CaptionButton {
        kind: WindowChrome.maximized ? "restore" : "maximize"
        onActivated: WindowChrome.toggleMaximized()
    }
    CaptionButton { kind: "close"; hoverColor: "#C42B1C"; onActivated: WindowChrome.close() }
}
