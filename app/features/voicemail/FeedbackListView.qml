import QtQuick
import Tavu.CallUi
import Tavu.L10n as L
import Tavu.Navigation
import Tavu.Theme
import Tavu.Voicemail
import Tavu.Widgets

// The Feedback tab of the inbox: the box and new-only filters and the recordings' cards.
Item {
    id: root

    FeedbackListModel { id: model }

    Column {
        id: top
        width: parent.width
        spacing: Theme.sizes.gapSmall
        topPadding: Theme.sizes.gapSmall
        bottomPadding: Theme.sizes.gapSmall
        visible: model.face === FeedbackListModel.List || model.face === FeedbackListModel.Empty

        FilterBar {
            id: boxFilter
            objectName: "boxFilter"
            width: parent.width
            visible: boxFilter.count > 0
            model: model.boxOptions
            selected: model.box
            onChosen: value => model.box = value
        }
        FilterBar {
            objectName: "newFilter"
            width: parent.width
            model: model.newOptions
            selected: model.newOnly
            onChosen: value => model.newOnly = value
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
        anchors { left: parent.left; right: parent.right; top: top.visible ? top.bottom : parent.top; bottom: parent.bottom }

        AnimatedTavuMark {
            anchors.centerIn: parent
            visible: model.face === FeedbackListModel.Loading
            size: Theme.sizes.loadingMark
        }
        EmptyState {
            objectName: "feedbackEmpty"
            anchors.fill: parent
            anchors.bottomMargin: FloatingNav.clearance
            visible: model.face === FeedbackListModel.Empty
            icon: "icons/mic.svg"
            title: "No feedback"
            message: "Recordings left in your feedback boxes appear here."
        }
        EmptyState {
            objectName: "feedbackFailed"
            anchors.fill: parent
            anchors.bottomMargin: FloatingNav.clearance
            visible: model.face === FeedbackListModel.Failed
            icon: "icons/cloud-off.svg"
            title: "Could not load feedback"
            message: model.errorText
            action: Component { TryAgain { onClicked: model.retry() } }
        }
        PullToRefresh {
            anchors.fill: parent
            visible: model.face === FeedbackListModel.List
            refresh: () => model.retry()
            list: FeedbackList { viewModel: model }
        }
    }
}
