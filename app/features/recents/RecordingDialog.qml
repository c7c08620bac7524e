pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as C
import QtQuick.Templates as T
import Tavu.CallUi
import Tavu.L10n as L
import Tavu.Recents
import Tavu.Theme
import Tavu.Widgets

// The player of one call's recording: the channels to hear, the position slider, skipping and
// play/pause. Made for one opening and destroyed when it closes, which releases every player.
C.Popup {
    id: root
    objectName: "recordingDialog"
    // A CallRecord from RecentsModel.record, and the name to show.
    property var record
    property string name
    property string number
    property string subtitle

    parent: T.Overlay.overlay
    modal: true
    focus: true
    anchors.centerIn: parent
    width: Math.min(Theme.sizes.recordingDialogWidth, parent ? parent.width - 2 * Theme.sizes.gap : 0)
    padding: Theme.sizes.gapLarge
    closePolicy: C.Popup.CloseOnEscape | C.Popup.CloseOnPressOutside
    onClosed: {
        player.close();
        root.destroy();
    }

    RecordingPlayerModel {
        id: player
        record: root.record
    }

    background: Rectangle {
        radius: Theme.sizes.radiusSheet
        color: Theme.colors.surfaceContainerLow
    }

    // On the content: a popup is no item, so it takes neither mirroring nor an accessible role.
    contentItem: Column {
        spacing: Theme.sizes.gapMedium
        LayoutMirroring.enabled: L.L10n.rightToLeft
        LayoutMirroring.childrenInherit: true
        Accessible.role: Accessible.Dialog
        Accessible.name: L.L10n.tr("Call recording", L.L10n.revision)
        Row {
            width: parent.width
            spacing: Theme.sizes.gapMedium
            PersonAvatar {
                id: avatar
                anchors.verticalCenter: parent.verticalCenter
                size: Theme.sizes.avatar
                name: root.name
                extension: root.number
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - avatar.width - close.width - 2 * parent.spacing
                L.Text {
                    width: parent.width
                    label: root.name
                    font: Theme.titleMedium.font
                    color: Theme.colors.onSurface
                    elide: Text.ElideRight
                }
                L.Text {
                    width: parent.width
                    label: root.subtitle
                    font: Theme.bodySmall.font
                    color: Theme.colors.onSurfaceVariant
                    elide: Text.ElideRight
                }
            }
            RoundIconButton {
                id: close
                objectName: "closeRecording"
                anchors.verticalCenter: parent.verticalCenter
                glyph: "icons/close.svg"
                tip: "Close"
                onClicked: root.close()
            }
        }
        // The channels, as one segmented choice.
        Row {
            id: segments
            objectName: "channels"
            visible: channelSegments.count > 0
            anchors.horizontalCenter: parent.horizontalCenter
            Repeater {
                id: channelSegments
                model: player.channels
                delegate: C.AbstractButton {
                    id: segment
                    required property string value
                    required property string label
                    readonly property bool chosen: segment.value === player.channel
                    objectName: "channel_" + segment.value
                    enabled: player.ready
                    width: segmentLabel.implicitWidth + 2 * Theme.sizes.gapLarge
                    height: Theme.sizes.pillHeight
                    hoverEnabled: true
                    Accessible.role: Accessible.RadioButton
                    Accessible.checked: segment.chosen
                    Accessible.name: segmentLabel.shown
                    onClicked: player.choose(segment.value)
                    Accessible.onPressAction: player.choose(segment.value)
                    opacity: enabled ? 1 : 0.5
                    background: Rectangle {
                        color: segment.chosen ? Theme.colors.secondaryContainer
                                              : segment.hovered ? Theme.colors.surfaceContainerHigh : "transparent"
                        border.width: 1
                        border.color: Theme.colors.outline
                        radius: Theme.sizes.radiusSmall
                    }
                    contentItem: L.Text {
                        id: segmentLabel
                        label: segment.label
                        font: Theme.labelLarge.font
                        color: segment.chosen ? Theme.colors.onSecondaryContainer : Theme.colors.onSurface
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
        }
        C.Slider {
            id: slider
            objectName: "position"
            width: parent.width
            enabled: player.ready
            from: 0
            to: 1
            value: player.sliderValue
            onMoved: player.drag(slider.value)
            onPressedChanged: if (!slider.pressed) player.release()
        }
        Item {
            width: parent.width
            height: positionText.implicitHeight
            L.Text {
                id: positionText
                objectName: "positionText"
                anchors.left: parent.left
                Accessible.name: L.L10n.tr("Position", L.L10n.revision) + " " + positionText.shown
                label: player.positionText
                font: Theme.labelMedium.font
                color: Theme.colors.onSurfaceVariant
            }
            L.Text {
                anchors.right: parent.right
                label: player.totalText
                font: Theme.labelMedium.font
                color: Theme.colors.onSurfaceVariant
            }
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Theme.sizes.gapLarge
            LayoutMirroring.enabled: false
            RoundIconButton {
                anchors.verticalCenter: parent.verticalCenter
                enabled: player.ready
                glyph: "icons/replay-10.svg"
                tip: "Back 10 seconds"
                onClicked: player.back()
            }
            RoundIconButton {
                id: playButton
                objectName: "playPause"
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: Theme.sizes.playButton
                implicitHeight: Theme.sizes.playButton
                enabled: player.ready
                glyph: player.loading && player.error.length === 0 ? "" : player.playing ? "icons/pause.svg" : "icons/play.svg"
                tip: player.playing ? "Pause" : "Play"
                ink: Theme.colors.onPrimary
                fill: Theme.colors.primary
                onClicked: player.togglePlay()
                C.BusyIndicator {
                    anchors.centerIn: parent
                    width: Theme.sizes.iconButtonSize
                    height: width
                    running: visible
                    visible: player.loading && player.error.length === 0
                }
            }
            RoundIconButton {
                anchors.verticalCenter: parent.verticalCenter
                enabled: player.ready
                glyph: "icons/forward-10.svg"
                tip: "Forward 10 seconds"
                onClicked: player.forward()
            }
        }
        L.Text {
            width: parent.width
            visible: player.loading && player.error.length === 0
            label: "Loading all channels…"
            font: Theme.bodyMedium.font
            color: Theme.colors.onSurfaceVariant
            horizontalAlignment: Text.AlignHCenter
        }
        L.Text {
            objectName: "recordingError"
            width: parent.width
            visible: player.error.length > 0
            label: player.error
            font: Theme.bodyMedium.font
            color: Theme.colors.error
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }
}
