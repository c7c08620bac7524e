pragma ComponentBehavior: Bound
import QtQuick
import Tavu.L10n as L
import Tavu.Settings
import Tavu.Theme
import Tavu.Widgets

// The connection log's row with its count, and below it while expanded a box of fixed height
// with the log, newest line last, opened scrolled to it.
Item {
    id: root
    objectName: "connectionLog"

    ConnectionLogModel { id: log }

    implicitHeight: toggleRow.implicitHeight + (log.expanded ? box.height : 0)

    SettingsRow {
        id: toggleRow
        objectName: "connectionLogRow"
        width: root.width
        height: implicitHeight
        title: "Connection log"
        value: log.countText
        tappable: true
        onTapped: log.toggle()
        Accessible.role: Accessible.Button
        trailing: Glyph {
            objectName: "logArrow"
            points: log.expanded ? [[0.25, 0.62], [0.5, 0.38], [0.75, 0.62]] : [[0.25, 0.38], [0.5, 0.62], [0.75, 0.38]]
        }
    }

    Item {
        id: box
        objectName: "connectionLogBox"
        y: toggleRow.height
        visible: log.expanded
        width: root.width
        height: Theme.sizes.connectionLogHeight

        ListView {
            id: lines
            objectName: "connectionLogLines"
            anchors.fill: parent
            anchors.margins: Theme.sizes.gapSmall
            clip: true
            model: log.lines
            boundsBehavior: Flickable.StopAtBounds
            // The newest line is the last; the view follows it while it is at the end.
            property bool following: true
            onMovementEnded: lines.following = lines.atYEnd
            onCountChanged: if (lines.following) Qt.callLater(lines.positionViewAtEnd)
            onVisibleChanged: if (lines.visible) {
                lines.following = true;
                Qt.callLater(lines.positionViewAtEnd);
            }
            delegate: TextEdit {
                required property string display
                width: lines.width
                text: display
                textFormat: TextEdit.PlainText
                Accessible.name: display
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.WrapAnywhere
                font.family: "monospace"
                font.pixelSize: Theme.sizes.logText
                color: Theme.colors.onSurfaceVariant
                selectionColor: Theme.colors.secondaryContainer
                selectedTextColor: Theme.colors.onSecondaryContainer
            }
        }
    }
}
