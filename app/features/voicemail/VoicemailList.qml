pragma ComponentBehavior: Bound
import QtQuick
import Tavu.CallUi
import Tavu.Navigation
import Tavu.Voicemail
import Tavu.Widgets

// The voicemail list's rows: day headings and cards, kept clear of the floating navigation.
ListView {
    id: root

    required property VoicemailViewModel viewModel

    objectName: "voicemailList"
    clip: true
    boundsBehavior: Flickable.DragOverBounds
    model: root.viewModel.rows
    bottomMargin: FloatingNav.clearance
    delegate: Item {
        id: entry
        required property bool heading
        required property string headingText
        required property string voicemailId
        required property string shownName
        required property string callerNumber
        required property string details
        required property bool isNew
        required property bool internal
        required property var listeners
        required property bool current
        required property bool loading
        required property real progress
        width: ListView.view.width
        height: entry.heading ? dayHeader.implicitHeight : card.implicitHeight

        DayHeader {
            id: dayHeader
            x: WindowChrome.gutter
            width: parent.width - 2 * WindowChrome.gutter
            visible: entry.heading
            heading: entry.headingText
        }
        VoicemailCard {
            id: card
            objectName: "voicemailCard_" + entry.voicemailId
            width: parent.width
            visible: !entry.heading
            voicemailId: entry.voicemailId
            shownName: entry.shownName
            callerNumber: entry.callerNumber
            details: entry.details
            isNew: entry.isNew
            internal: entry.internal
            listeners: entry.listeners
            current: entry.current
            loading: entry.loading
            progress: entry.progress
            onToggled: root.viewModel.toggle(entry.voicemailId)
            onCalledBack: root.viewModel.callBack(entry.voicemailId)
            onActed: action => root.viewModel.act(entry.voicemailId, action)
        }
    }
}
