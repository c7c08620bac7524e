import QtQuick
import Tavu.L10n as L
import Tavu.Theme
import Tavu.Widgets

// One feedback recording: the box's name (a dot when it is new), the muted line of flow, time and
// length, who heard it, and the controls.
Item {
    id: root
    required property string recordingId
    required property string boxName
    required property string details
    required property bool isNew
    required property var listeners
    required property bool current
    required property real progress

    signal toggled()
    signal acted(string action)

    implicitHeight: card.height + Theme.sizes.gapSmall
    LayoutMirroring.enabled: L.L10n.rightToLeft
    LayoutMirroring.childrenInherit: true

    CardBackground {
        id: card
        x: WindowChrome.gutter
        width: parent.width - 2 * WindowChrome.gutter
        height: content.implicitHeight + 2 * Theme.sizes.gapMedium

        Column {
            id: content
            x: Theme.sizes.gapMedium
            y: Theme.sizes.gapMedium
            width: parent.width - 2 * Theme.sizes.gapMedium
            spacing: Theme.sizes.gapSmall

            Row {
                width: parent.width
                spacing: Theme.sizes.gapTiny
                Rectangle {
                    objectName: "newDot"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.isNew
                    width: Theme.sizes.newDot
                    height: width
                    radius: width / 2
                    color: Theme.colors.primary
                }
                L.Text {
                    width: parent.width - (root.isNew ? Theme.sizes.newDot + parent.spacing : 0)
                    verbatim: true
                    label: root.boxName
                    font: Theme.listTitle.font
                    color: Theme.colors.onSurface
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            L.Text {
                width: parent.width
                label: root.details
                font: Theme.listSubtitle.font
                color: Theme.colors.onSurfaceVariant
                wrapMode: Text.Wrap
            }
            ListenerStack { summary: root.listeners }
            ClipControls {
                width: parent.width
                current: root.current
                progress: root.progress
                isNew: root.isNew
                onToggled: root.toggled()
                onActed: action => root.acted(action)
            }
        }
    }
}
