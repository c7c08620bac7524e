// A sample screen of the Persian UI for the offscreen screenshot test.
import QtQuick
import Tavu.L10n as L
Rectangle {
    color: "#FFFFFF"
    LayoutMirroring.enabled: L.L10n.rightToLeft
    LayoutMirroring.childrenInherit: true
    Column {
        objectName: "column"
        anchors.fill: parent
        anchors.margins: 24
        spacing: 10
        L.Text { objectName: "title"; label: "Voicemail"; font.family: "Modam"; font.pixelSize: 22; font.weight: 700; width: parent.width; horizontalAlignment: Text.AlignLeft }
        L.Text { objectName: "count"; label: "3 calls"; font.family: "YekanBakh"; font.pixelSize: 16; width: parent.width; horizontalAlignment: Text.AlignLeft }
        L.Text { label: "Yesterday · 09:15"; font.family: "YekanBakh"; font.pixelSize: 16; width: parent.width; horizontalAlignment: Text.AlignLeft }
        L.Text { label: "Last seen recently"; font.family: "YekanBakh"; font.pixelSize: 14; color: "#6B6B67"; width: parent.width; horizontalAlignment: Text.AlignLeft }
        L.Text { label: "2 hr 5 min"; font.family: "YekanBakh"; font.pixelSize: 14; width: parent.width; horizontalAlignment: Text.AlignLeft }
        L.Text { label: "Keep the keypad and the number you dial in 0-9."; font.family: "YekanBakh"; font.pixelSize: 14; wrapMode: Text.Wrap; width: parent.width; horizontalAlignment: Text.AlignLeft }
        L.Text { label: "<b>Ali</b> 1403/05/12"; font.family: "YekanBakh"; font.pixelSize: 14; width: parent.width; horizontalAlignment: Text.AlignLeft }
    }
}
