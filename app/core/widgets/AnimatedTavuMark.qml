import QtQuick
import Qt5Compat.GraphicalEffects
import Tavu.Widgets

// The loading mark: the star turns once every 2 s while the amber dot moves out and back.
// With reduced motion it is the still mark.
Item {
    id: root
    property real size: 40
    property bool dark: false
    readonly property real unit: size / 240

    width: size
    height: size
    Accessible.role: Accessible.Graphic
    Accessible.name: "Tavu"

    TavuMark {
        visible: UiEnvironment.reducedMotion
        size: root.size
        dark: root.dark
    }

    Item {
        anchors.fill: parent
        visible: !UiEnvironment.reducedMotion

        Image {
            id: star
            anchors.fill: parent
            sourceSize: Qt.size(root.size * 2, root.size * 2)
            source: UiEnvironment.assetUrl("brand/tavu-star-full.svg")
            visible: false
        }
        // The star drawing tinted white (dark theme) or ink (light theme), turning about its centre.
        ColorOverlay {
            anchors.fill: parent
            source: star
            color: root.dark ? "#FFFFFF" : "#1A1C4A"
            NumberAnimation on rotation {
                from: 0; to: 360; duration: 2000
                easing.type: Easing.InOutCubic
                loops: Animation.Infinite
                running: root.visible && !UiEnvironment.reducedMotion
            }
        }

        Rectangle {
            id: dot
            property real spread: 1
            width: 29.32 * root.unit
            height: width
            radius: width / 2
            color: "#FFB43A"
            x: root.size / 2 + 64.85 * root.unit * spread - width / 2
            y: root.size / 2 - 87.57 * root.unit * spread - height / 2
            SequentialAnimation on spread {
                loops: Animation.Infinite
                running: root.visible && !UiEnvironment.reducedMotion
                NumberAnimation { from: 1; to: 1.18; duration: 1000; easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1] }
                NumberAnimation { from: 1.18; to: 1; duration: 1000; easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1] }
            }
        }
    }
}
