import QtQuick
import QtQuick.Controls.Basic as C
import Tavu.L10n as L
import Tavu.Theme
import Tavu.Widgets

// The control row of a voicemail or feedback card: play/stop, the clip's progress, an optional
// call-back, and the More menu with "Mark as heard" or "Mark as new", then "Delete".
Row {
    id: root

    property bool current: false
    property bool loading: false
    property real progress: 0
    property bool isNew: false
    property bool callBackShown: false
    property bool callBackEnabled: false

    signal toggled()
    signal calledBack()
    // "mark_read", "mark_unread" or "delete".
    signal acted(string action)

    spacing: Theme.sizes.gapSmall
    LayoutMirroring.enabled: L.L10n.rightToLeft
    LayoutMirroring.childrenInherit: true

    IconAction {
        objectName: "play"
        glyph: root.current ? "icons/stop.svg" : "icons/play.svg"
        tip: root.current ? "Stop" : "Play"
        ink: Theme.colors.primary
        contentItem.visible: !root.loading
        onClicked: root.toggled()
        C.BusyIndicator {
            anchors.centerIn: parent
            width: Theme.sizes.icon
            height: width
            visible: root.loading
            running: visible
        }
    }
    Rectangle {
        objectName: "clipProgress"
        anchors.verticalCenter: parent.verticalCenter
        width: root.width - Theme.sizes.iconButtonSize * (root.callBackShown ? 3 : 2) - root.spacing * (root.callBackShown ? 3 : 2)
        height: Theme.sizes.clipBarHeight
        radius: height / 2
        color: Theme.components.progressTrack
        Rectangle {
            width: parent.width * Math.max(0, Math.min(1, root.progress))
            height: parent.height
            radius: parent.radius
            color: Theme.components.progress
        }
    }
    IconAction {
        objectName: "callBack"
        visible: root.callBackShown
        enabled: root.callBackEnabled
        glyph: "icons/call.svg"
        tip: "Call back"
        onClicked: root.calledBack()
    }
    IconAction {
        id: more
        objectName: "more"
        glyph: "icons/more.svg"
        tip: "More"
        onClicked: menu.open()
        C.Menu {
            id: menu
            y: more.height
            C.MenuItem {
                id: markItem
                objectName: "markItem"
                text: L.L10n.tr(root.isNew ? "Mark as heard" : "Mark as new", L.L10n.revision)
                Accessible.onPressAction: { menu.close(); markItem.triggered(); }
                onTriggered: root.acted(root.isNew ? "mark_read" : "mark_unread")
            }
            C.MenuItem {
                id: deleteItem
                objectName: "deleteItem"
                text: L.L10n.tr("Delete", L.L10n.revision)
                Accessible.onPressAction: { menu.close(); deleteItem.triggered(); }
                onTriggered: root.acted("delete")
            }
        }
    }
}
