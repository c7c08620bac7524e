import QtQuick
import QtQuick.Layouts
import Tavu.L10n as L
import Tavu.Theme
import Tavu.Widgets

// The title row of a section panel: the title taking the free width and the action (an icon
// button, such as the section's refresh) at the end. The whole row moves the frameless window.
WindowDragArea {
    id: root

    // English, shown translated.
    property string title
    property Component action: null

    implicitHeight: Theme.sizes.panelHeaderHeight
    LayoutMirroring.enabled: L.L10n.rightToLeft
    LayoutMirroring.childrenInherit: true

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: WindowChrome.gutter
        anchors.rightMargin: Theme.sizes.gapSmall
        spacing: Theme.sizes.gapSmall

        L.Text {
            objectName: "panelTitle"
            Layout.fillWidth: true
            label: root.title
            font: Theme.headlineSmall.font
            color: Theme.colors.onSurface
            elide: Text.ElideRight
        }
        Loader {
            objectName: "panelAction"
            active: root.action !== null
            sourceComponent: root.action
        }
    }
}
