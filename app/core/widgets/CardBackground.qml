import QtQuick
import Tavu.Theme

// A card's face: a filled, bordered rectangle with rounded corners, whose top or bottom pair of
// corners can be square where something attaches to that edge (an open menu below a card, the
// card above a menu). Built from plain rectangles, so it draws the same on every scene backend.
Item {
    id: root

    property color color: Theme.components.card
    property color borderColor: Theme.components.cardBorder
    property real radius: Theme.components.radius
    property bool squareTop: false
    property bool squareBottom: false

    // The border is the outer shape; the fill is the same shape one pixel inside it.
    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: root.borderColor
    }
    Rectangle {
        objectName: "squareTopBorder"
        visible: root.squareTop
        width: parent.width
        height: Math.min(root.radius, parent.height)
        color: root.borderColor
    }
    Rectangle {
        objectName: "squareBottomBorder"
        visible: root.squareBottom
        width: parent.width
        height: Math.min(root.radius, parent.height)
        anchors.bottom: parent.bottom
        color: root.borderColor
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: 1
        radius: Math.max(0, root.radius - 1)
        color: root.color
    }
    Rectangle {
        visible: root.squareTop
        x: 1
        y: 1
        width: parent.width - 2
        height: Math.min(root.radius, parent.height - 2)
        color: root.color
    }
    Rectangle {
        visible: root.squareBottom
        x: 1
        width: parent.width - 2
        height: Math.min(root.radius, parent.height - 2)
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 1
        color: root.color
    }
}
