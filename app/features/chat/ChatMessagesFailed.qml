import QtQuick
import Tavu.CallUi

// What a conversation shows when the first fetch of its messages failed: why, and "Try again".
EmptyState {
    id: root

    property string failure
    signal retry()

    icon: "icons/cloud-off.svg"
    title: root.failure
    action: retryButton

    Component {
        id: retryButton
        ChatTextButton {
            objectName: "chatMessagesRetry"
            label: "Try again"
            onClicked: root.retry()
        }
    }
}
