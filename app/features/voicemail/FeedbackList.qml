pragma ComponentBehavior: Bound
import QtQuick
import Tavu.Navigation
import Tavu.Theme
import Tavu.Voicemail

// The feedback list's cards, kept clear of the floating navigation.
ListView {
    id: root

    required property FeedbackListModel viewModel

    objectName: "feedbackList"
    clip: true
    boundsBehavior: Flickable.DragOverBounds
    model: root.viewModel.rows
    topMargin: Theme.sizes.gapSmall
    bottomMargin: FloatingNav.clearance
    delegate: FeedbackCard {
        id: card
        objectName: "feedbackCard_" + card.recordingId
        width: ListView.view.width
        onToggled: root.viewModel.toggle(card.recordingId)
        onActed: action => root.viewModel.act(card.recordingId, action)
    }
}
