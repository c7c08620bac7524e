pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as C
import Tavu.L10n as L
import Tavu.Navigation
import Tavu.Recents
import Tavu.Theme

// The rows of the call history. Scrolling tells the model how far the end is. Its footer
// (RecentsFooter) is given by the section: in a file with bound components a list's header and
// footer are never made.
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
}
