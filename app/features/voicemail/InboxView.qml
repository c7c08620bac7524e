import QtQuick
import Tavu.CallUi
import Tavu.Chat
import Tavu.L10n as L
import Tavu.Navigation
import Tavu.Theme
import Tavu.Voicemail
import Tavu.Widgets

// The inbox section: the header with its refresh, the tabs with their unread counts and the
// chosen list; on a narrow desktop window the selected conversation slides over all of it.
Item {
    id: root
    clip: true

    InboxModel {
        id: inbox
        availableWidth: root.width
    }

    Column {
        id: column
        anchors.fill: parent

        PanelHeader {
            id: header
            width: parent.width
            title: "Inbox"
            action: Component {
                IconAction {
                    objectName: "inboxRefresh"
                    glyph: "icons/refresh.svg"
                    tip: "Refresh"
                    onClicked: inbox.refresh()
                }
            }
        }
        FilterBar {
            id: tabs
            objectName: "inboxTabs"
            width: parent.width
            model: inbox.tabs
            selected: inbox.shownTab
            onChosen: value => inbox.choose(value)
        }
        Loader {
            objectName: "inboxList"
            width: parent.width
            height: parent.height - header.height - tabs.height
            sourceComponent: inbox.shownTab === InboxKind.Chat ? chatList
                           : inbox.shownTab === InboxKind.Feedback ? feedbackList : voicemailList
        }
    }

    Component {
        id: chatList
        ChatListView {}
    }
    Component {
        id: voicemailList
        VoicemailView {}
    }
    Component {
        id: feedbackList
        FeedbackListView {}
    }

    // The narrow window's conversation over the whole column.
    Loader {
        objectName: "chatOverlay"
        active: inbox.overlaid
        width: root.width
        height: root.height
        sourceComponent: Component { ConversationOverlay { inboxModel: inbox } }
    }
}
