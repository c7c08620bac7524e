pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as C
import QtQuick.Templates as T
import Tavu.Calls
import Tavu.L10n as L
import Tavu.Theme
import Tavu.Widgets

// The "Call from" tile above the dial pad and its bottom sheet of lines and aliases. Hidden (no
// space taken) unless there is a sender and something to choose.
Item {
    id: root

    implicitWidth: tile.implicitWidth
    implicitHeight: picker.shown ? tile.implicitHeight : 0
    visible: picker.shown

    LinePickerModel { id: picker }

    component Dot: Rectangle {
        property bool registered
        width: 8
        height: 8
        radius: 4
        color: registered ? Theme.success : Theme.colors.outline
    }

    C.AbstractButton {
        id: tile
        objectName: "linePickerTile"
        width: root.width
        implicitHeight: 56
        Accessible.name: L.L10n.tr("Call from", L.L10n.revision)
        onClicked: sheet.open()

        background: Rectangle {
            radius: Theme.components.radius
            color: tile.pressed ? Theme.colors.surfaceContainerHighest : Theme.colors.surfaceContainerHigh
        }
        contentItem: Row {
            spacing: 12
            leftPadding: 16
            rightPadding: 16

            // A SIM card: an outline with one cut corner.
            Glyph {
                anchors.verticalCenter: parent.verticalCenter
                points: [[0.25, 0.08], [0.62, 0.08], [0.82, 0.28], [0.82, 0.92], [0.25, 0.92], [0.25, 0.08]]
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: tile.width - 2 * 16 - 3 * 12 - Theme.components.smallIconSize * 2 - 8
                L.Text {
                    label: "Call from"
                    color: Theme.colors.onSurfaceVariant
                    font.family: Theme.labelSmall.family
                    font.pixelSize: Theme.labelSmall.size
                }
                L.Text {
                    objectName: "linePickerNumber"
                    width: parent.width
                    elide: Text.ElideRight
                    label: picker.number
                    color: Theme.colors.onSurface
                    font.family: Theme.bodyLarge.family
                    font.pixelSize: Theme.bodyLarge.size
                }
            }
            Dot {
                objectName: "linePickerDot"
                anchors.verticalCenter: parent.verticalCenter
                registered: picker.registered
            }
            Glyph {
                anchors.verticalCenter: parent.verticalCenter
                points: [[0.25, 0.4], [0.5, 0.65], [0.75, 0.4]]
            }
        }
    }

    C.Drawer {
        id: sheet
        objectName: "linePickerSheet"
        parent: T.Overlay.overlay
        edge: Qt.BottomEdge
        width: parent ? parent.width : 0
        height: Math.min(sheetContent.implicitHeight, (parent ? parent.height : 0) * 0.8)
        modal: true

        background: Rectangle {
            color: Theme.colors.surfaceContainerLow
            radius: 16
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 16; color: parent.color }
        }

        Flickable {
            anchors.fill: parent
            contentHeight: sheetContent.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: sheetContent
                width: parent.width
                bottomPadding: 16

                Rectangle {
                    objectName: "dragHandle"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 32
                    height: 4
                    radius: 2
                    color: Theme.colors.outline
                    y: 12
                }
                Item { width: 1; height: 16 }
                L.Text {
                    x: 24
                    label: "Call from"
                    color: Theme.colors.onSurface
                    font.family: Theme.titleMedium.family
                    font.pixelSize: Theme.titleMedium.size
                    font.weight: Theme.titleMedium.weight
                }
                Repeater {
                    model: picker.choices
                    delegate: C.ItemDelegate {
                        id: row
                        required property int index
                        required property string title
                        required property string subtitle
                        required property bool active
                        required property bool registered
                        objectName: "lineChoice_" + row.index
                        width: sheetContent.width
                        height: 64
                        onClicked: {
                            picker.select(row.index);
                            sheet.close();
                        }
                        contentItem: Row {
                            spacing: 16
                            leftPadding: 8
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 20
                                height: 20
                                radius: 10
                                color: "transparent"
                                border.width: 2
                                border.color: row.active ? Theme.colors.primary : Theme.colors.outline
                                Rectangle {
                                    anchors.centerIn: parent
                                    visible: row.active
                                    width: 10
                                    height: 10
                                    radius: 5
                                    color: Theme.colors.primary
                                }
                            }
                            Column {
                                anchors.verticalCenter: parent.verticalCenter
                                width: row.width - 20 - 8 - 3 * 16 - 8 - 24
                                L.Text {
                                    label: row.title
                                    color: Theme.colors.onSurface
                                    font.family: Theme.listTitle.family
                                    font.pixelSize: Theme.listTitle.size
                                }
                                L.Text {
                                    label: row.subtitle
                                    color: Theme.colors.onSurfaceVariant
                                    font.family: Theme.listSubtitle.family
                                    font.pixelSize: Theme.listSubtitle.size
                                }
                            }
                            Dot {
                                anchors.verticalCenter: parent.verticalCenter
                                registered: row.registered
                            }
                        }
                    }
                }
            }
        }
    }
}
