pragma ComponentBehavior: Bound
import QtQuick
import Tavu.CallUi
import Tavu.L10n as L
import Tavu.Recents
import Tavu.Theme
import Tavu.Widgets

// One row of the call history: a day heading, or a call or a run of calls from one number with
// its avatar, name, pills, summary line, time and call-back button. An open run shows its calls
// in a panel below the row.
Item {
    id: root
    required property int kind
    required property string key
    required property string recordId
    required property string name
    required property string number
    required property bool missed
    required property string alias
    required property string extension
    required property int count
    required property string icon
    required property bool iconSmall
    required property string summary
    required property string time
    required property bool hasVoicemail
    required property bool expanded
    // A run's calls: a list model (see RunCallItem).
    required property var runCalls

    signal details(string recordId)
    signal callBack(string recordId)
    signal toggle(string key)
    signal voicemail(string recordId)

    readonly property bool isRun: root.kind === RecentsModel.Run
    readonly property color ink: root.missed ? Theme.colors.error : Theme.colors.onSurfaceVariant

    implicitHeight: root.kind === RecentsModel.Heading ? heading.implicitHeight
                                                      : Theme.sizes.recentRowHeight + panel.height

    DayHeader {
        id: heading
        visible: root.kind === RecentsModel.Heading
        width: parent.width
        leftPadding: WindowChrome.gutter
        rightPadding: WindowChrome.gutter
        topPadding: Theme.sizes.gap
        bottomPadding: Theme.sizes.gapSmall
        heading: root.key
    }

    Rectangle {
        id: row
        objectName: "recentRow"
        visible: root.kind !== RecentsModel.Heading
        width: parent.width
        height: Theme.sizes.recentRowHeight
        color: area.containsMouse ? Theme.colors.surfaceContainerHigh : "transparent"
        Accessible.role: Accessible.Button
        Accessible.name: root.name + ", " + L.L10n.tr(root.summary, L.L10n.revision)
        Accessible.onPressAction: root.isRun ? root.toggle(root.key) : root.details(root.recordId)
        LayoutMirroring.enabled: L.L10n.rightToLeft
        LayoutMirroring.childrenInherit: true

        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            onClicked: root.isRun ? root.toggle(root.key) : root.details(root.recordId)
        }
        PersonAvatar {
            id: avatar
            anchors { left: parent.left; leftMargin: WindowChrome.gutter; verticalCenter: parent.verticalCenter }
            size: Theme.sizes.avatar
            name: root.name
            extension: root.number
        }
        Column {
            anchors { left: avatar.right; leftMargin: Theme.sizes.gapMedium; right: trailing.left; rightMargin: Theme.sizes.gapSmall
                      verticalCenter: parent.verticalCenter }
            spacing: Theme.sizes.gapLine
            Row {
                width: parent.width
                spacing: Theme.sizes.gapLabel
                L.Text {
                    objectName: "rowName"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, parent.width - pills.width - parent.spacing)
                    label: root.name
                    font: Theme.listTitle.font
                    color: root.missed ? Theme.colors.error : Theme.colors.onSurface
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Row {
                    id: pills
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Theme.sizes.gapTiny
                    Pill { visible: root.alias.length > 0; label: root.alias }
                    Pill { visible: root.extension.length > 0; label: root.extension }
                    Pill { objectName: "runCount"; visible: root.isRun; label: String(root.count) }
                }
            }
            Row {
                width: parent.width
                spacing: Theme.sizes.gapTiny
                TintedSvg {
                    id: directionIcon
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !root.isRun && root.icon.length > 0
                    width: root.iconSmall ? Theme.sizes.iconSmall : Theme.sizes.icon
                    height: width
                    source: visible ? UiEnvironment.assetUrl(root.icon) : ""
                    color: root.ink
                }
                L.Text {
                    objectName: "rowSummary"
                    anchors.verticalCenter: parent.verticalCenter
                    // Not from its own x: a right-to-left row places it by its width, which would loop.
                    width: Math.min(implicitWidth, parent.width
                                    - (directionIcon.visible ? directionIcon.width + parent.spacing : 0)
                                    - (voicemailButton.visible ? voicemailButton.width : 0)
                                    - (arrow.visible ? arrow.width : 0))
                    label: root.summary
                    font: Theme.listSubtitle.font
                    color: root.ink
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                RoundIconButton {
                    id: voicemailButton
                    objectName: "voicemailButton"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !root.isRun && root.hasVoicemail
                    implicitWidth: Theme.sizes.pillHeight
                    implicitHeight: Theme.sizes.pillHeight
                    iconSize: Theme.sizes.iconSmall
                    glyph: "icons/voicemail.svg"
                    tip: "Voicemail"
                    onClicked: root.voicemail(root.recordId)
                }
                TintedSvg {
                    id: arrow
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.isRun
                    width: Theme.sizes.iconSmall
                    height: width
                    source: UiEnvironment.assetUrl("icons/chevron-down.svg")
                    color: Theme.colors.onSurfaceVariant
                    rotation: root.expanded ? 180 : 0
                    Behavior on rotation { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
                }
            }
        }
        Row {
            id: trailing
            anchors { right: parent.right; rightMargin: WindowChrome.gutter; verticalCenter: parent.verticalCenter }
            spacing: Theme.sizes.gapMedium
            L.Text {
                anchors.verticalCenter: parent.verticalCenter
                label: root.time
                font: Theme.labelMedium.font
                color: Theme.colors.onSurfaceVariant
            }
            CallBackButton {
                anchors.verticalCenter: parent.verticalCenter
                onClicked: root.callBack(root.recordId)
            }
        }
    }

    // The open run's calls.
    Item {
        id: panel
        objectName: "runPanel"
        anchors { top: row.bottom; left: parent.left; right: parent.right
                  leftMargin: WindowChrome.gutter; rightMargin: WindowChrome.gutter }
        height: root.expanded ? calls.implicitHeight + Theme.sizes.gapSmall : 0
        clip: true
        visible: root.isRun && height > 0
        Behavior on height { NumberAnimation { duration: 240; easing.type: Easing.OutCubic } }
        Rectangle {
            width: parent.width
            height: calls.implicitHeight
            radius: Theme.sizes.radiusLarge
            color: Theme.colors.surfaceContainer
            clip: true
            Column {
                id: calls
                width: parent.width
                Repeater {
                    model: root.isRun ? root.runCalls : null
                    delegate: Column {
                        id: entry
                        required property string recordId
                        required property string icon
                        required property bool iconSmall
                        required property string time
                        required property string summary
                        required property bool missed
                        required property bool hasVoicemail
                        required property int index
                        width: calls.width
                        Rectangle {
                            visible: entry.index > 0
                            width: parent.width
                            height: 1
                            color: Theme.components.divider
                        }
                        RunCallItem {
                            width: parent.width
                            icon: entry.icon
                            iconSmall: entry.iconSmall
                            time: entry.time
                            summary: entry.summary
                            missed: entry.missed
                            hasVoicemail: entry.hasVoicemail
                            onChosen: root.details(entry.recordId)
                            onVoicemail: root.voicemail(entry.recordId)
                        }
                    }
                }
            }
        }
    }
}
