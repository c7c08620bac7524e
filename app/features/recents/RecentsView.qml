import QtQuick
import QtQuick.Controls.Basic as C
import Tavu.CallUi
import Tavu.L10n as L
import Tavu.Navigation
import Tavu.Recents
import Tavu.Theme
import Tavu.Widgets

// The Calls section: the call history newest first, grouped by day, with repeated calls folded,
// the search and the filters above it, further pages as the list scrolls, and the details and
// recording player of a call.
Item {
    id: root

    RecentsModel {
        id: recents
        onFocusSearchRequested: search.forceActiveFocus()
    }

    PanelHeader {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top }
        title: "Calls"
        action: Component {
            RoundIconButton {
                objectName: "refreshRecents"
                glyph: "icons/refresh.svg"
                tip: "Refresh"
                onClicked: recents.refresh()
            }
        }
    }

    Column {
        id: controls
        anchors { left: parent.left; right: parent.right; top: header.bottom }
        spacing: Theme.sizes.gapSmall
        visible: recents.hasCalls
        height: visible ? implicitHeight + Theme.sizes.gapSmall : 0
        SearchField {
            id: search
            objectName: "recentsSearch"
            x: WindowChrome.gutter
            width: parent.width - 2 * WindowChrome.gutter
            hint: "Search by name or number"
            controller: recents.search
        }
        FilterBar {
            objectName: "callFilters"
            width: parent.width
            model: recents.filterOptions
            selected: recents.filter
            onChosen: (value) => recents.chooseFilter(value)
        }
        FilterBar {
            id: numberFilters
            objectName: "numberFilters"
            width: parent.width
            visible: numberFilters.count > 0
            height: visible ? implicitHeight : 0
            model: recents.numberOptions
            selected: recents.numberFilter
            onChosen: (value) => recents.chooseNumber(value)
        }
    }

    Item {
        id: body
        anchors { left: parent.left; right: parent.right; top: controls.bottom; bottom: parent.bottom }

        AnimatedTavuMark {
            anchors.centerIn: parent
            visible: recents.face === RecentsModel.Loading
            size: Theme.sizes.loadingMark
        }
        EmptyState {
            objectName: "recentsEmpty"
            anchors.fill: parent
            anchors.bottomMargin: FloatingNav.clearance
            visible: recents.face === RecentsModel.NoCalls
            icon: "icons/history.svg"
            title: "No calls yet"
            message: "Calls to and from your extension appear here."
        }
        EmptyState {
            objectName: "recentsFailed"
            anchors.fill: parent
            anchors.bottomMargin: FloatingNav.clearance
            visible: recents.face === RecentsModel.Failed
            icon: "icons/cloud-off.svg"
            title: "Could not load recents"
            message: recents.errorText
            action: Component {
                C.Button {
                    text: L.L10n.tr("Try again", L.L10n.revision)
                    onClicked: recents.refresh()
                    Accessible.onPressAction: recents.refresh()
                }
            }
        }
        EmptyState {
            objectName: "recentsNoMatch"
            anchors.fill: parent
            anchors.bottomMargin: FloatingNav.clearance
            visible: recents.face === RecentsModel.NoMatch
            icon: "icons/search-off.svg"
            title: "No matching calls"
            message: "Try a different search or filter."
        }
        PullToRefresh {
            anchors.fill: parent
            visible: recents.face === RecentsModel.List
            refresh: () => recents.pullRefresh()
            list: RecentsList {
                history: recents
                onDetails: (recordId) => details.show(recents.details(recordId))
                // Made here, where components are not bound to their file: a list's footer
                // from a file with bound components is never made.
                footer: RecentsFooter {
                    width: ListView.view ? ListView.view.width : 0
                    history: recents
                }
            }
        }
    }

    CallDetailsDialog {
        id: details
        history: recents
        onPlayRecording: (recordId, name) => {
            const call = recents.details(recordId);
            recordingDialog.createObject(root, {
                record: recents.record(recordId), name: name, number: call.number, subtitle: call.recordingSubtitle
            }).open();
        }
    }
    Component {
        id: recordingDialog
        RecordingDialog {}
    }
}
