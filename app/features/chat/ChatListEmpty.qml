import QtQuick
import Tavu.CallUi

// What the chat list shows without conversations: "Chat is not available" with "Try again" after
// a failed first fetch, else "No chats yet" with "New chat".
EmptyState {
    id: root

    property bool failed: false
    signal retry()
    signal newChat()

    icon: root.failed ? "icons/cloud-off.svg" : "icons/chat.svg"
    title: root.failed ? "Chat is not available" : "No chats yet"
    message: root.failed ? "This server does not support chat yet." : "Start one with a colleague."
    action: root.failed ? retryButton : newChatButton

    Component {
        id: retryButton
        ChatTextButton {
            objectName: "chatRetry"
            label: "Try again"
            onClicked: root.retry()
        }
    }
    Component {
        id: newChatButton
        ChatTextButton {
            objectName: "chatNewEmpty"
            label: "New chat"
            onClicked: root.newChat()
        }
    }
}
