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
        width: Theme.sizes.registrationDot
        height: width
        radius: width / 2
        color: registered ? Theme.components.lineReady : Theme.colors.outline
    }

    C.AbstractButton {
        id: tile
        objectName: "linePickerTile"
        width: root.width
        implicitHeight: Theme.sizes.tileHeight
        Accessible.name: L.L10n.tr("Call from", L.L10n.revision)
        Accessible.onPressAction: sheet.open()
        onClicked: sheet.open()
        FocusRing {
            shown: tile.visualFocus
            radius: Theme.components.radius
        }

        background: Rectangle {
            radius: Theme.components.radius
            color: tile.pressed ? Theme.colors.surfaceContainerHighest : Theme.colors.surfaceContainerHigh
        }
        contentItem: Row {
            spacing: Theme.sizes.gapMedium
            leftPadding: Theme.sizes.gap
            rightPadding: Theme.sizes.gap

            // A SIM card: an outline with one cut corner.
            Glyph {
                anchors.verticalCenter: parent.verticalCenter
                points: [[0.25, 0.08], [0.62, 0.08], [0.82, 0.28], [0.82, 0.92], [0.25, 0.92], [0.25, 0.08]]
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: tile.width - 2 * Theme.sizes.gap - 3 * Theme.sizes.gapMedium - 2 * Theme.sizes.icon
                       - Theme.sizes.registrationDot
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
            radius: Theme.sizes.radiusSheet
            // Squares the bottom corners: only the top ones are round.
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: parent.radius; color: parent.color }
        }

        Flickable {
            anchors.fill: parent
            contentHeight: sheetContent.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: sheetContent
                width: parent.width
                bottomPadding: Theme.sizes.gap

                Rectangle {
                    objectName: "dragHandle"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Theme.sizes.sheetHandleWidth
                    height: Theme.sizes.sheetHandleHeight
                    radius: height / 2
                    color: Theme.colors.outline
                    y: Theme.sizes.gapMedium
                }
                Item { width: 1; height: Theme.sizes.gap }
                L.Text {
                    x: Theme.sizes.gapLarge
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
                        height: Theme.sizes.choiceRowHeight
                        onClicked: {
                            picker.select(row.index);
                            sheet.close();
                        }
                        contentItem: Row {
                            spacing: Theme.sizes.gap
                            leftPadding: Theme.sizes.gapSmall
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: Theme.sizes.radio
                                height: width
                                radius: width / 2
                                color: "transparent"
                                border.width: Theme.sizes.ringWidth
                                border.color: row.active ? Theme.colors.primary : Theme.colors.outline
                                Rectangle {
                                    anchors.centerIn: parent
                                    visible: row.active
                                    width: parent.width / 2
                                    height: width
                                    radius: width / 2
                                    color: Theme.colors.primary
                                }
                            }
                            Column {
                                anchors.verticalCenter: parent.verticalCenter
                                width: row.width - Theme.sizes.radio - Theme.sizes.gapSmall - 3 * Theme.sizes.gap
                                       - Theme.sizes.registrationDot - Theme.sizes.gapLarge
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
