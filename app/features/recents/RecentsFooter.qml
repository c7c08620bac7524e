import QtQuick
import QtQuick.Controls.Basic as C
import Tavu.L10n as L
import Tavu.Navigation
import Tavu.Recents
import Tavu.Theme

// After the call history's last row: "Load more" or progress while further pages come, and the
// floating tab bar's clearance.
Item {
    id: footer
    property RecentsModel history: null
    readonly property int face: footer.history ? footer.history.footer : RecentsModel.None
    height: (footer.face === RecentsModel.None ? 0 : Theme.sizes.recentRowHeight) + FloatingNav.clearance
    C.Button {
        objectName: "loadMore"
        anchors.horizontalCenter: parent.horizontalCenter
        y: Theme.sizes.gapSmall
        visible: footer.face === RecentsModel.LoadMore
        flat: true
        text: L.L10n.tr("Load more", L.L10n.revision)
        onClicked: footer.history.loadMore()
        Accessible.onPressAction: footer.history.loadMore()
    }
    C.BusyIndicator {
        objectName: "loadingMore"
        anchors.horizontalCenter: parent.horizontalCenter
        y: Theme.sizes.gapSmall
        width: Theme.sizes.iconButtonSize
        height: width
        visible: footer.face === RecentsModel.Progress
        running: visible
    }
}
