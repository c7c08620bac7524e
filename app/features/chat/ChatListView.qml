pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as C
import Tavu.CallUi
import Tavu.Chat
import Tavu.L10n as L
import Tavu.Navigation
import Tavu.Theme
import Tavu.Widgets

// The Chat tab of the inbox: the conversations in the server's order; on a wide tab the selected
// conversation beside them.
Item {
    id: root

    readonly property bool wide: width >= Theme.sizes.chatWideFrom

    ChatListModel { id: chats }
    PeoplePicker { id: picker }

    Item {
        id: listPart
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
        width: root.wide ? Theme.sizes.chatListWidth : root.width
        AnimatedTavuMark {
            anchors.centerIn: parent
            visible: chats.face === ChatListModel.Loading
            size: Theme.sizes.loadingMark
        }
        ChatListEmpty {
            anchors.fill: parent
            anchors.bottomMargin: FloatingNav.clearance
            visible: chats.face === ChatListModel.Failed || chats.face === ChatListModel.Empty
            failed: chats.face === ChatListModel.Failed
            onRetry: chats.retry()
            onNewChat: picker.open()
        }
        ListView {
            id: list
            objectName: "chatList"
            anchors.fill: parent
            visible: chats.face === ChatListModel.List
            clip: true
            model: chats.conversations
            bottomMargin: FloatingNav.clearance + Theme.sizes.chatListClearance
            delegate: ChatRowItem {
                width: ListView.view.width
                onChosen: chats.select(conversationId)
            }
        }
        C.AbstractButton {
            id: newChat
            objectName: "chatNew"
            visible: chats.face === ChatListModel.List
            anchors { right: parent.right; rightMargin: WindowChrome.gutter
                      bottom: parent.bottom; bottomMargin: FloatingNav.clearance + Theme.sizes.gap }
            width: Theme.sizes.dialButtonSize
            height: Theme.sizes.dialButtonSize
            Accessible.name: L.L10n.tr("New chat", L.L10n.revision)
            Accessible.onPressAction: picker.open()
            onClicked: picker.open()
            C.ToolTip.visible: hovered
            C.ToolTip.text: L.L10n.tr("New chat", L.L10n.revision)
            C.ToolTip.delay: 500
            background: Rectangle {
                radius: Theme.sizes.radiusLarge
                color: Theme.colors.primary
            }
            contentItem: Item {
                TintedSvg {
                    anchors.centerIn: parent
                    width: Theme.sizes.icon
                    height: Theme.sizes.icon
                    source: UiEnvironment.assetUrl("icons/edit.svg")
                    color: Theme.colors.onPrimary
                }
            }
        }
    }

    Rectangle {
        id: divider
        visible: root.wide
        anchors { left: listPart.right; top: parent.top; bottom: parent.bottom }
        width: 1
        color: Theme.colors.outlineVariant
    }
    Item {
        visible: root.wide
        anchors { left: divider.right; right: parent.right; top: parent.top; bottom: parent.bottom }
        EmptyState {
            anchors.fill: parent
            visible: !chats.selectionShown
            icon: "icons/chat.svg"
            title: "Choose a chat"
        }
        // Keyed by the conversation: another conversation gets a screen of its own.
        Repeater {
            model: root.wide && chats.selectionShown ? [chats.selectedId] : []
            delegate: ChatScreen {
                required property string modelData
                width: parent ? parent.width : 0
                height: parent ? parent.height : 0
                conversationId: modelData
            }
        }
    }
}
