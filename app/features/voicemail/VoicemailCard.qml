import QtQuick
import Tavu.CallUi
import Tavu.L10n as L
import Tavu.Theme
import Tavu.Widgets

// One voicemail: the caller's avatar and name (a dot when it is new, a people icon for an internal
// call), the muted line of number, label, time, length and mailbox, who heard it, and the controls.
Item {
    id: root
    required property string voicemailId
    required property string shownName
    required property string callerNumber
    required property string details
    required property bool isNew
    required property bool internal
    required property var listeners
    required property bool current
    required property bool loading
    required property real progress

    signal toggled()
    signal calledBack()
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
                spacing: Theme.sizes.gapMedium
                PersonAvatar {
                    id: avatar
                    size: Theme.sizes.avatar
                    name: root.shownName
                    avatarVersion: 0
                    extension: root.callerNumber
                }
                Column {
                    width: parent.width - avatar.width - parent.spacing
                    spacing: Theme.sizes.gapLine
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
                            objectName: "callerName"
                            width: parent.width - (root.isNew ? Theme.sizes.newDot + parent.spacing : 0)
                                   - (internalIcon.visible ? internalIcon.width + parent.spacing : 0)
                            verbatim: true
                            label: root.shownName
                            font: Theme.listTitle.font
                            color: Theme.colors.onSurface
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        IconAction {
                            id: internalIcon
                            visible: root.internal
                            width: Theme.sizes.icon
                            glyph: "icons/people.svg"
                            tip: "Internal call"
                            hoverEnabled: true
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
                }
            }
            ClipControls {
                width: parent.width
                current: root.current
                loading: root.loading
                progress: root.progress
                isNew: root.isNew
                callBackShown: true
                callBackEnabled: root.callerNumber.length > 0
                onToggled: root.toggled()
                onCalledBack: root.calledBack()
                onActed: action => root.acted(action)
            }
        }
    }
}
