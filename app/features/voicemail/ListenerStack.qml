pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as C
import QtQuick.Templates as T
import Tavu.CallUi
import Tavu.L10n as L
import Tavu.Theme
import Tavu.Widgets

// Who heard a recording: a headphones icon, the first listeners' dots overlapping, "+N" for the
// others; a tap opens the sheet of every listener with their time. `summary` is the map of
// listenerSummary (empty for no listeners: nothing shows).
C.AbstractButton {
    id: root

    property var summary: ({})
    readonly property bool hasListeners: root.summary.all !== undefined

    visible: root.hasListeners
    implicitHeight: root.hasListeners ? Theme.sizes.listenerDot : 0
    implicitWidth: row.implicitWidth
    Accessible.role: Accessible.Button
    Accessible.name: root.hasListeners ? L.L10n.tr("Heard by", L.L10n.revision) + " " + root.summary.names : ""
    Accessible.onPressAction: sheet.open()
    onClicked: sheet.open()
    LayoutMirroring.enabled: L.L10n.rightToLeft
    LayoutMirroring.childrenInherit: true

    component Dot: Rectangle {
        property string initial
        width: Theme.sizes.listenerDot
        height: width
        radius: width / 2
        color: Theme.colors.secondaryContainer
        border.width: 1
        border.color: Theme.components.card
        L.Text {
            anchors.centerIn: parent
            verbatim: true
            label: parent.initial
            font: Theme.labelSmall.font
            color: Theme.colors.onSurface
        }
    }

    Row {
        id: row
        spacing: Theme.sizes.gapTiny
        TintedSvg {
            anchors.verticalCenter: parent.verticalCenter
            width: Theme.sizes.iconSmall
            height: width
            source: UiEnvironment.assetUrl("icons/headphones.svg")
            color: Theme.colors.onSurfaceVariant
        }
        Row {
            // Each later dot overlaps the one before and is drawn over it.
            spacing: -Theme.sizes.listenerDot / 3
            Repeater {
                model: root.hasListeners ? root.summary.shown : []
                delegate: Dot {
                    required property var modelData
                    initial: modelData.initial
                }
            }
        }
        L.Text {
            objectName: "moreListeners"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.hasListeners && root.summary.more > 0
            label: root.hasListeners ? "+" + root.summary.more : ""
            font: Theme.labelMedium.font
            color: Theme.colors.onSurfaceVariant
        }
    }

    C.Drawer {
        id: sheet
        objectName: "heardBySheet"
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
            anchors.fill: parent
            contentHeight: sheetContent.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: sheetContent
                width: parent.width
                LayoutMirroring.enabled: L.L10n.rightToLeft
                LayoutMirroring.childrenInherit: true
                topPadding: Theme.sizes.gapMedium
                bottomPadding: Theme.sizes.gap
                spacing: Theme.sizes.gapMedium

                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Theme.sizes.sheetHandleWidth
                    height: Theme.sizes.sheetHandleHeight
                    radius: height / 2
                    color: Theme.colors.outlineVariant
                }
                L.Text {
                    x: Theme.sizes.gapLarge
                    label: "Heard by"
                    color: Theme.colors.onSurface
                    font: Theme.titleMedium.font
                }
                Repeater {
                    model: root.hasListeners ? root.summary.all : []
                    delegate: Row {
                        id: listener
                        required property var modelData
                        x: Theme.sizes.gapLarge
                        spacing: Theme.sizes.gapMedium
                        Dot {
                            anchors.verticalCenter: parent.verticalCenter
                            initial: listener.modelData.initial
                        }
                        Column {
                            L.Text {
                                verbatim: true
                                label: listener.modelData.name
                                font: Theme.listTitle.font
                                color: Theme.colors.onSurface
                            }
                            L.Text {
                                label: Presentation.formatWhen(listener.modelData.at, Presentation.revision)
                                font: Theme.listSubtitle.font
                                color: Theme.colors.onSurfaceVariant
                            }
                        }
                    }
                }
            }
        }
    }
}
