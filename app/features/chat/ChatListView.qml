pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tavu.CallUi
import Tavu.L10n as L
import Tavu.Navigation
import Tavu.Theme
import Tavu.Widgets

// The Chat tab of the inbox: the conversations in the server's order; on a wide tab the selected
// conversation beside them.
Item {
    id: root

    readonly property bool wide: width >= Theme.sizes.chatWideFrom
    // What stands beside the list on a wide tab for the selected conversation (its id is
    // `model.selectedId`); "Choose a chat" while none of the list is selected.
    property Component conversation: null

    ChatListModel { id: model }

    Component {
        id: listPart
        Item {
            AnimatedTavuMark {
                anchors.centerIn: parent
                visible: model.face === ChatListModel.Loading
                size: Theme.sizes.loadingMark
            }
            EmptyState {
                anchors.fill: parent
                anchors.bottomMargin: FloatingNav.clearance
                visible: model.face === ChatListModel.Failed
                icon: "icons/cloud-off.svg"
                title: "Chat is not available"
                message: "This server does not support chat yet."
            }
            EmptyState {
                anchors.fill: parent
                anchors.bottomMargin: FloatingNav.clearance
                visible: model.face === ChatListModel.Empty
                icon: "icons/chat.svg"
                title: "No chats yet"
                message: "Start one with a colleague."
            }
            ListView {
                id: list
                objectName: "chatList"
                anchors.fill: parent
                visible: model.face === ChatListModel.List
                clip: true
                model: model.conversations
                footer: Item { width: 1; height: FloatingNav.clearance + Theme.sizes.chatListClearance }
                delegate: ChatRowItem {
                    width: ListView.view.width
                    onChosen: model.select(conversationId)
                }
            }
        }
    }

    Loader {
        id: narrowList
        anchors.fill: parent
        active: !root.wide
        sourceComponent: listPart
    }
    Row {
        anchors.fill: parent
        visible: root.wide
        Loader {
            width: Theme.sizes.chatListWidth
            height: parent.height
            active: root.wide
            sourceComponent: listPart
        }
        Rectangle {
            width: 1
            height: parent.height
            color: Theme.colors.outlineVariant
        }
        Item {
            width: parent.width - Theme.sizes.chatListWidth - 1
            height: parent.height
            EmptyState {
                anchors.fill: parent
                visible: !model.selectionShown
                icon: "icons/chat.svg"
                title: "Choose a chat"
            }
            Loader {
                anchors.fill: parent
                active: root.wide && model.selectionShown && root.conversation !== null
                sourceComponent: root.conversation
            }
        }
    }
}
