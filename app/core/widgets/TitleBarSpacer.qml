import QtQuick
import Tavu.Widgets

// A strip the window can be dragged by, with the caption buttons at its top-right corner.
// Empty outside the desktop flavour.
Item {
    id: root
    property bool buttons: false
    property bool dark: false
    implicitHeight: WindowChrome.isDesktop ? height : 0
    visible: WindowChrome.isDesktop

    WindowDragArea {
        anchors.fill: parent
    }

    WindowButtons {
        anchors { top: parent.top; right: parent.right }
        visible: root.buttons && WindowChrome.isDesktop
        dark: root.dark
    }
}
