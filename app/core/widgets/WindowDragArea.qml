import QtQuick
import Tavu.Widgets

// Pressing and dragging moves the window; a double-click toggles maximised and normal.
// Outside the desktop flavour it is a plain container.
Item {
    id: root
    default property alias content: holder.data

    MouseArea {
        anchors.fill: parent
        enabled: WindowChrome.isDesktop
        acceptedButtons: Qt.LeftButton
        onPressed: WindowChrome.startDragging()
        onDoubleClicked: WindowChrome.toggleMaximized()
    }

    Item {
        id: holder
        anchors.fill: parent
    }
}
