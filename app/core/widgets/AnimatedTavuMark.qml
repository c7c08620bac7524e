import QtQuick
import Tavu.Theme
import Tavu.Widgets

// The loading mark: the star turns once every 2 s while the amber dot moves out and back.
// With reduced motion it is the still mark. The animations go with the item.
Item {
    id: root
    property real size: Theme.sizes.loadingMark
    property bool dark: Theme.dark
    readonly property real unit: size / 240
    readonly property bool animating: root.visible && !UiEnvironment.reducedMotion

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

        // The star drawing tinted white (dark theme) or ink (light theme), turning about its centre.
        TintedSvg {
            id: star
            objectName: "markStar"
            anchors.fill: parent
            source: UiEnvironment.assetUrl("brand/tavu-star-full.svg")
            color: root.dark ? "#FFFFFF" : "#1A1C4A"
            NumberAnimation on rotation {
                from: 0; to: 360; duration: 2000
                easing.type: Easing.InOutCubic
                loops: Animation.Infinite
                running: root.animating
            }
        }

        Rectangle {
            id: dot
            objectName: "markDot"
            property real spread: 1
            width: 29.32 * root.unit
            height: width
            radius: width / 2
            color: "#FFB43A"
            x: root.size / 2 + 64.85 * root.unit * spread - width / 2
            y: root.size / 2 - 87.57 * root.unit * spread - height / 2
            SequentialAnimation on spread {
                loops: Animation.Infinite
                running: root.animating
                NumberAnimation { from: 1; to: 1.18; duration: 1000; easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1] }
                NumberAnimation { from: 1.18; to: 1; duration: 1000; easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1] }
            }
        }
    }
}
