import QtQuick
import Tavu.L10n as L
import Tavu.Theme
import Tavu.Widgets

// One call inside an open run: its direction icon, clock time, summary, the voicemail button when
// it left one, and a chevron. A click opens its details.
Rectangle {
    id: root
    property string icon
    property bool iconSmall
    property string time
    property string summary
    property bool missed
    property bool hasVoicemail
    signal chosen()
    signal voicemail()

    readonly property color ink: root.missed ? Theme.colors.error : Theme.colors.onSurfaceVariant
    height: Theme.sizes.runCallHeight
    color: area.containsMouse ? Theme.colors.surfaceContainerHighest : "transparent"
    Accessible.role: Accessible.Button
    Accessible.name: root.time + " " + L.L10n.tr(root.summary, L.L10n.revision)
    Accessible.onPressAction: root.chosen()

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.chosen()
    }
    Row {
        anchors { left: parent.left; leftMargin: Theme.sizes.gapMedium; right: parent.right; rightMargin: Theme.sizes.gapSmall
                  verticalCenter: parent.verticalCenter }
        spacing: Theme.sizes.gapSmall
        TintedSvg {
            id: directionIcon
            anchors.verticalCenter: parent.verticalCenter
            width: root.iconSmall ? Theme.sizes.iconSmall : Theme.sizes.icon
            height: width
            source: root.icon ? UiEnvironment.assetUrl(root.icon) : ""
            color: root.ink
        }
        L.Text {
            id: callTime
            anchors.verticalCenter: parent.verticalCenter
            label: root.time
            font: Theme.labelMedium.font
            color: root.missed ? Theme.colors.error : Theme.colors.onSurface
        }
        L.Text {
            anchors.verticalCenter: parent.verticalCenter
            // Not from its own x: a right-to-left row places it by its width, which would loop.
            width: parent.width - directionIcon.width - callTime.width - 2 * parent.spacing
                   - (voicemailButton.visible ? voicemailButton.width + parent.spacing : 0) - chevron.width - parent.spacing
            label: root.summary
            font: Theme.listSubtitle.font
            color: root.ink
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        RoundIconButton {
            id: voicemailButton
            anchors.verticalCenter: parent.verticalCenter
            visible: root.hasVoicemail
            glyph: "icons/voicemail.svg"
            tip: "Voicemail"
            onClicked: root.voicemail()
        }
        TintedSvg {
            id: chevron
            anchors.verticalCenter: parent.verticalCenter
            width: Theme.sizes.iconSmall
            height: width
            source: UiEnvironment.assetUrl("icons/chevron-right.svg")
            color: Theme.colors.onSurfaceVariant
            transform: Scale { origin.x: chevron.width / 2; xScale: L.L10n.rightToLeft ? -1 : 1 }
        }
    }
}
