pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as C
import QtQuick.Templates as T
import Tavu.L10n as L
import Tavu.Profile
import Tavu.Theme
import Tavu.Widgets

// The settings' Status section: one row with the own status's dot, label and description (and
// the end of a timed status); a tap opens the chooser sheet of durations and statuses.
Column {
    id: root

    StatusSectionModel { id: status }

    SettingsSection {
        width: root.width
        title: "Status"
        description: "How others see you, and whether calls reach you."

        SettingsRow {
            objectName: "statusRow"
            title: status.label
            subtitle: status.subtitle
            tappable: true
            leading: Rectangle {
                width: Theme.sizes.statusDot; height: width; radius: width / 2
                color: status.color
            }
            trailing: Glyph {
                points: L.L10n.rightToLeft ? [[0.6, 0.25], [0.35, 0.5], [0.6, 0.75]] : [[0.4, 0.25], [0.65, 0.5], [0.4, 0.75]]
            }
            onTapped: {
                status.openSheet();
                sheet.open();
            }
        }
    }

    C.Drawer {
        id: sheet
        objectName: "statusSheet"
        parent: T.Overlay.overlay
        edge: Qt.BottomEdge
        width: parent ? parent.width : 0
        height: Math.min(sheetContent.implicitHeight, parent ? parent.height : 0)
        modal: true

        background: Rectangle {
            color: Theme.colors.surfaceContainerLow
            radius: Theme.sizes.radiusSheet
            // Squares the bottom corners: only the top ones are round.
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: parent.radius; color: parent.color }
        }

        Flickable {
            // On the content: a drawer is no item, so it takes no mirroring of its own.
            LayoutMirroring.enabled: L.L10n.rightToLeft
            LayoutMirroring.childrenInherit: true
            anchors.fill: parent
            contentHeight: sheetContent.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: sheetContent
                width: parent.width
                topPadding: Theme.sizes.gapLarge
                bottomPadding: Theme.sizes.gap
                spacing: Theme.sizes.gapMedium

                L.Text {
                    anchors.left: parent.left
                    anchors.leftMargin: Theme.sizes.gapLarge
                    label: "Status"
                    color: Theme.colors.onSurface
                    font: Theme.titleMedium.font
                }
                Flow {
                    anchors.left: parent.left
                    anchors.leftMargin: Theme.sizes.gapLarge
                    width: parent.width - 2 * Theme.sizes.gapLarge
                    spacing: Theme.sizes.gapSmall
                    Repeater {
                        model: status.durations
                        delegate: C.AbstractButton {
                            id: chip
                            required property int minutes
                            required property string label
                            required property bool selected
                            objectName: "durationChip_" + chip.minutes
                            height: Theme.sizes.pillHeight
                            leftPadding: Theme.sizes.gapMedium
                            rightPadding: Theme.sizes.gapMedium
                            checkable: true
                            checked: chip.selected
                            Accessible.role: Accessible.RadioButton
                            Accessible.name: chipText.shown
                            Accessible.checked: chip.selected
                            Accessible.onPressAction: status.chooseMinutes(chip.minutes)
                            onClicked: status.chooseMinutes(chip.minutes)
                            contentItem: L.Text {
                                id: chipText
                                label: chip.label
                                font: Theme.labelLarge.font
                                color: chip.selected ? Theme.colors.onSecondaryContainer : Theme.colors.onSurfaceVariant
                                verticalAlignment: Text.AlignVCenter
                            }
                            background: Rectangle {
                                radius: height / 2
                                color: chip.selected ? Theme.colors.secondaryContainer : "transparent"
                                border.color: chip.selected ? Theme.colors.secondaryContainer : Theme.colors.outlineVariant
                            }
                        }
                    }
                }
                Column {
                    width: parent.width
                    Repeater {
                        model: status.statuses
                        delegate: C.ItemDelegate {
                            id: choice
                            required property string key
                            required property string label
                            required property string description
                            required property color color
                            required property bool current
                            objectName: "statusChoice_" + choice.key
                            width: sheetContent.width
                            height: Theme.sizes.choiceRowHeight
                            Accessible.name: choiceTitle.shown
                            Accessible.checkable: true
                            Accessible.checked: choice.current
                            Accessible.onPressAction: choice.pick()
                            onClicked: choice.pick()
                            function pick() {
                                sheet.close();
                                status.choose(choice.key);
                            }
                            contentItem: Row {
                                spacing: Theme.sizes.gap
                                leftPadding: Theme.sizes.gapSmall
                                Rectangle {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: Theme.sizes.statusDot; height: width; radius: width / 2
                                    color: choice.color
                                }
                                Column {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: choice.width - Theme.sizes.statusDot - Theme.sizes.iconSmall - 2 * Theme.sizes.gap
                                           - Theme.sizes.gapSmall - choice.leftPadding - choice.rightPadding
                                    L.Text {
                                        id: choiceTitle
                                        width: parent.width
                                        label: choice.label
                                        color: Theme.colors.onSurface
                                        font: Theme.listTitle.font
                                        elide: Text.ElideRight
                                    }
                                    L.Text {
                                        width: parent.width
                                        label: choice.description
                                        color: Theme.colors.onSurfaceVariant
                                        font: Theme.listSubtitle.font
                                        elide: Text.ElideRight
                                    }
                                }
                                TintedSvg {
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: choice.current
                                    width: Theme.sizes.iconSmall; height: width
                                    source: UiEnvironment.assetUrl("icons/check.svg")
                                    color: Theme.colors.primary
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
