pragma ComponentBehavior: Bound
import QtQuick
import Tavu.Chat
import Tavu.L10n as L
import Tavu.Theme
import Tavu.Voicemail

// The conversation over a narrow inbox, on the page background: it slides in from the end side
// when one is selected, out again when the selection goes, and rests one width towards the end
// side, letting the input through, while none is selected.
Rectangle {
    id: root

    required property InboxModel inbox
    readonly property real away: L.L10n.rightToLeft ? -width : width

    color: Theme.components.background
    enabled: !root.inbox.overlayClosing
    x: root.inbox.overlayClosing ? root.away : 0
    Behavior on x { NumberAnimation { duration: root.inbox.slideMs; easing.type: Easing.OutCubic } }

    // Keyed by the conversation: another one gets a screen of its own.
    Repeater {
        model: root.inbox.overlayId.length > 0 ? [root.inbox.overlayId] : []
        delegate: ChatScreen {
            required property string modelData
            width: root.width
            height: root.height
            conversationId: modelData
            hasBack: true
            onBack: root.inbox.back()
        }
    }
}
