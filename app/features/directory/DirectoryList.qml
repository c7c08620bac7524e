pragma ComponentBehavior: Bound
import QtQuick
import Tavu.Directory
import Tavu.Navigation

// The colleagues' rows, kept clear of the floating navigation; a row's call goes to the model.
ListView {
    id: root

    required property DirectoryModel viewModel

    objectName: "directoryList"
    clip: true
    flickableDirection: Flickable.VerticalFlick
    boundsBehavior: Flickable.DragAndOvershootBounds
    model: root.viewModel.people
    bottomMargin: FloatingNav.clearance
    delegate: DirectoryRowItem {
        width: ListView.view.width
        onCallRequested: root.viewModel.call(extension)
    }
}
