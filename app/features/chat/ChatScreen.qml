pragma ComponentBehavior: Bound
import QtQuick
import Tavu.CallUi
import Tavu.Chat
import Tavu.L10n as L
import Tavu.Navigation
import Tavu.Theme
import Tavu.Widgets

// One conversation, embedded in the inbox: the header, the messages with the newest at the
// bottom, and the composer over the bottom edge (above a narrow window's floating tab bar). Make
// a new screen for another conversation.
// Escape (and the back button, when there is one) runs back(); without a back action Escape
// clears the desktop list's selection. A letter typed while the focus is elsewhere in the pane
// goes into the composer.
FocusScope {
    id: root
    objectName: "chatScreen"

    required property string conversationId
    // Shows a back button; back() then also runs for Escape.
    property bool hasBack: false
    signal back()

    focus: true
    LayoutMirroring.enabled: L.L10n.rightToLeft
    LayoutMirroring.childrenInherit: true

    ChatScreenModel {
        id: chat
        conversationId: root.conversationId
        onSeenShown: seenSheet.open()
    }

    function goBack() {
        if (root.hasBack) root.back()
        else chat.clearSelection()
    }

    Keys.onEscapePressed: root.goBack()
    Keys.onPressed: (event) => {
        if (!chat.typesIntoComposer(event.text, event.modifiers, composer.inputFocused)) return
        composer.typeIn(event.text)
        event.accepted = true
    }

    ChatHeader {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top }
        title: chat.title
        subtitle: chat.subtitle
        username: chat.avatarUsername
        avatarVersion: chat.avatarVersion
        presence: chat.presence
        hasBack: root.hasBack
        onBack: root.back()
    }
    Rectangle {
        id: divider
        anchors { left: parent.left; right: parent.right; top: header.bottom }
        height: 1
        color: Theme.colors.outlineVariant
    }

    Item {
        id: area
        anchors { left: parent.left; right: parent.right; top: divider.bottom; bottom: parent.bottom
                  bottomMargin: FloatingNav.clearance }
        clip: true

        AnimatedTavuMark {
            anchors.centerIn: parent
            visible: chat.face === ChatScreenModel.Loading
            size: Theme.sizes.loadingMark
        }
        ChatMessagesFailed {
            anchors { fill: parent; bottomMargin: composer.height }
            visible: chat.face === ChatScreenModel.Failed
            failure: chat.failure
            onRetry: chat.retry()
        }
        EmptyState {
            anchors { fill: parent; bottomMargin: composer.height }
            visible: chat.face === ChatScreenModel.Empty
            icon: "icons/chat.svg"
            title: "No messages yet"
            message: "Say hello."
        }
        ListView {
            id: messages
            objectName: "chatMessages"
            anchors { left: parent.left; right: parent.right; top: parent.top; bottom: composer.top }
            visible: chat.face === ChatScreenModel.List
            activeFocusOnTab: true
            // The rows come newest first: the list starts at the bottom with the newest.
            verticalLayoutDirection: ListView.BottomToTop
            model: chat.rows
            reuseItems: true
            topMargin: Theme.sizes.gapSmall
            bottomMargin: Theme.sizes.gapSmall
            delegate: ChatBubble {
                width: ListView.view.width
                onSeenRequested: (messageId) => chat.showSeen(messageId)
            }
        }
        ChatComposer {
            id: composer
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            model: chat
        }
    }

    ChatSeenSheet {
        id: seenSheet
        model: chat
    }

    // The messages' list lets go of its rows before the screen is taken down: a list that grows
    // from the bottom, once its rows were replaced, hangs the program when it goes with them.
    Component.onDestruction: messages.model = null
    Component.onCompleted: if (WindowChrome.isDesktop) Qt.callLater(composer.focusInput)
}
