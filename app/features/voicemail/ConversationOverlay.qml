pragma ComponentBehavior: Bound
import QtQuick
import Tavu.Chat
import Tavu.L10n as L
import Tavu.Theme
import Tavu.Voicemail

// The conversation over a narrow inbox, on the page background: it slides in from the end side
// when one is selected and out again when the selection goes; with no conversation left it is
// not shown at all, and while it slides out it lets the input through.
Item {
    id: root

    required property InboxModel inboxModel

    Rectangle {
        // Not named "layer": inside any item that name means the item's own layer property.
        id: sheet
        readonly property real away: L.L10n.rightToLeft ? -root.width : root.width
        width: root.width
        height: root.height
        visible: root.inboxModel.overlayId.length > 0
        enabled: !root.inboxModel.overlayClosing
        color: Theme.components.background
        x: root.inboxModel.overlayClosing ? sheet.away : 0
        Behavior on x { NumberAnimation { duration: root.inboxModel.slideMs; easing.type: Easing.OutCubic } }

        // Keyed by the conversation: another one gets a screen of its own.
        Repeater {
            model: root.inboxModel.overlayId.length > 0 ? [root.inboxModel.overlayId] : []
            delegate: ChatScreen {
                required property string modelData
                width: sheet.width
                height: sheet.height
                conversationId: modelData
                hasBack: true
                onBack: root.inboxModel.back()
            }
        }
    }
}
