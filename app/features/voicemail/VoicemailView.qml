import QtQuick
import Tavu.CallUi
import Tavu.L10n as L
import Tavu.Navigation
import Tavu.Theme
import Tavu.Voicemail
import Tavu.Widgets

// The Voicemail tab of the inbox: the focus row or the search and filters, the clip's failure,
// and the messages grouped by day.
Item {
    id: root

    VoicemailViewModel {
        id: model
        onSearchFocusRequested: search.forceActiveFocus()
    }

    Column {
        id: top
        width: parent.width
        spacing: Theme.sizes.gapSmall
        topPadding: Theme.sizes.gapSmall
        bottomPadding: Theme.sizes.gapSmall

        Row {
            objectName: "focusRow"
            x: WindowChrome.gutter
            visible: model.focusShown
            spacing: Theme.sizes.gapMedium
            L.Text {
                anchors.verticalCenter: parent.verticalCenter
                label: "The voicemail left during that call"
                font: Theme.bodySmall.font
                color: Theme.colors.onSurfaceVariant
            }
            L.Text {
                objectName: "showAll"
                anchors.verticalCenter: parent.verticalCenter
                label: "Show all"
                font: Theme.labelLarge.font
                color: Theme.colors.primary
                Accessible.role: Accessible.Button
                Accessible.onPressAction: model.showAll()
                MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: model.showAll() }
            }
        }
        SearchField {
            id: search
            objectName: "voicemailSearch"
            x: WindowChrome.gutter
            width: parent.width - 2 * WindowChrome.gutter
            visible: model.filtersShown
            hint: "Search by name or number"
            onChanged: text => model.search = text
        }
        FilterBar {
            objectName: "newFilter"
            width: parent.width
            visible: model.filtersShown
            model: model.newOptions
            selected: model.newOnly
            onChosen: value => model.newOnly = value
        }
        FilterBar {
            id: mailboxFilter
            objectName: "mailboxFilter"
            width: parent.width
            visible: model.filtersShown && mailboxFilter.count > 0
            model: model.mailboxOptions
            selected: model.mailbox
            onChosen: value => model.mailbox = value
        }
        L.Text {
            objectName: "clipError"
            x: WindowChrome.gutter
            width: parent.width - 2 * WindowChrome.gutter
            visible: model.clipError.length > 0
            label: model.clipError
            color: Theme.colors.error
            font: Theme.bodySmall.font
            wrapMode: Text.Wrap
        }
    }

    Item {
        anchors { left: parent.left; right: parent.right; top: top.bottom; bottom: parent.bottom }

        AnimatedTavuMark {
            anchors.centerIn: parent
            visible: model.face === VoicemailViewModel.Loading
            size: Theme.sizes.loadingMark
        }
        EmptyState {
            objectName: "voicemailEmpty"
            anchors.fill: parent
            anchors.bottomMargin: FloatingNav.clearance
            visible: model.face === VoicemailViewModel.Empty
            icon: "icons/voicemail.svg"
            title: "No voicemail"
            message: "Messages left for your extension appear here."
        }
        EmptyState {
            objectName: "voicemailNoMatch"
            anchors.fill: parent
            anchors.bottomMargin: FloatingNav.clearance
            visible: model.face === VoicemailViewModel.NoMatch
            icon: "icons/search-off.svg"
            title: "No matching voicemail"
            message: "Try a different search or filter."
        }
        EmptyState {
            objectName: "voicemailFailed"
            anchors.fill: parent
            anchors.bottomMargin: FloatingNav.clearance
            visible: model.face === VoicemailViewModel.Failed
            icon: "icons/cloud-off.svg"
            title: "Could not load voicemail"
            message: model.errorText
            action: Component { TryAgain { onClicked: model.retry() } }
        }
        PullToRefresh {
            anchors.fill: parent
            visible: model.face === VoicemailViewModel.List
            refresh: () => model.refresh()
            list: VoicemailList { viewModel: model }
        }
    }
}
