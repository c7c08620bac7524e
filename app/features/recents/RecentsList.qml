pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as C
import Tavu.L10n as L
import Tavu.Navigation
import Tavu.Recents
import Tavu.Theme

// The rows of the call history with the footer after the last one: "Load more" or progress while
// further pages come, and the floating tab bar's clearance. Scrolling tells the model how far the
// end is.
ListView {
    id: list
    property RecentsModel history: null
    signal details(string recordId)
    objectName: "recentsList"
    clip: true
    boundsBehavior: Flickable.DragAndOvershootBounds
    model: list.history ? list.history.rows : null
    onContentYChanged: if (list.history && list.contentHeight > 0) list.history.scrolled(list.contentHeight - list.contentY - list.height)
    onContentHeightChanged: if (list.history && list.contentHeight > 0 && list.contentY > 0)
                                list.history.scrolled(list.contentHeight - list.contentY - list.height)
    delegate: RecentRowItem {
        width: ListView.view.width
        onDetails: (recordId) => list.details(recordId)
        onCallBack: (recordId) => list.history.callBack(recordId)
        onToggle: (key) => list.history.toggleRun(key)
        onVoicemail: (recordId) => list.history.openVoicemail(recordId)
    }
    footer: Item {
        width: ListView.view ? ListView.view.width : 0
        height: (list.history.footer === RecentsModel.None ? 0 : Theme.sizes.recentRowHeight) + FloatingNav.clearance
        C.Button {
            objectName: "loadMore"
            anchors.horizontalCenter: parent.horizontalCenter
            y: Theme.sizes.gapSmall
            visible: list.history.footer === RecentsModel.LoadMore
            flat: true
            text: L.L10n.tr("Load more", L.L10n.revision)
            onClicked: list.history.loadMore()
            Accessible.onPressAction: list.history.loadMore()
        }
        C.BusyIndicator {
            objectName: "loadingMore"
            anchors.horizontalCenter: parent.horizontalCenter
            y: Theme.sizes.gapSmall
            width: Theme.sizes.iconButtonSize
            height: width
            visible: list.history.footer === RecentsModel.Progress
            running: visible
        }
    }
}
