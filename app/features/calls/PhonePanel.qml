pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as C
import Tavu.CallUi
import Tavu.Calls
import Tavu.Theme

// The phone panel: the line picker above the dial pad without a call, the call panel while a call
// is listed (in the handheld flavour the handheld call screen, across the whole panel). Its content
// is centred in a scrollable frame at most Theme.sizes.phonePanelWidth wide; a change of face, or
// from one call to another, cross-fades. Once the listed call has ended, a click anywhere or Escape
// dismisses it. The rules live in PhonePanelModel.
Item {
    id: root
    objectName: "phonePanel"

    // Kept free below the content for a tab bar floating over the panel's bottom.
    property real bottomClearance: 0

    PhonePanelModel { id: panel }

    function showFace() {
        const face = !panel.inCall ? dialpadFace : panel.handheld ? handheldFace : callFace;
        const properties = panel.inCall ? { model: panel.call } : {};
        if (faces.depth === 0) faces.push(face, properties, C.StackView.Immediate);
        else faces.replace(null, face, properties);
    }
    Connections {
        target: panel
        function onFaceChanged() { root.showFace(); }
    }
    Component.onCompleted: if (faces.depth === 0) root.showFace()

    Component {
        id: dialpadFace
        Item {
            objectName: "dialpadFace"
            implicitHeight: idle.implicitHeight
            Column {
                id: idle
                width: parent.width
                anchors.verticalCenter: parent.verticalCenter
                spacing: Theme.sizes.gap
                LinePicker { width: idle.width }
                DialPad {
                    objectName: "dialPad"
                    width: idle.width
                    canCall: panel.canCall
                    statusText: panel.statusText
                    controller: panel.controller
                    history: panel.history
                    callAction: number => panel.callNumber(number)
                }
            }
        }
    }
    Component {
        id: callFace
        CallPanel {
            objectName: "callFace"
            availableHeight: scroller.height - root.bottomClearance
        }
    }
    Component {
        id: handheldFace
        MobileCallScreen { availableHeight: scroller.height }
    }

    DismissWhenEnded {
        anchors.fill: parent
        ended: panel.ended
        dismissAction: () => panel.dismiss()

        Flickable {
            id: scroller
            anchors.fill: parent
            contentWidth: width
            contentHeight: Math.max(height - root.bottomClearance, faces.faceHeight)
            bottomMargin: root.bottomClearance
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            C.ScrollBar.vertical: C.ScrollBar {}
            // A call face that grows (a tray opening) scrolls to its end, so that the toggles and
            // Hang up stay in view below the tray.
            onContentHeightChanged: if (panel.inCall && contentHeight > height) contentY = contentHeight - height

            C.StackView {
                id: faces
                readonly property real faceHeight: currentItem ? currentItem.implicitHeight : 0
                x: (scroller.width - width) / 2
                // The handheld call screen fills the panel.
                width: panel.handheld && panel.inCall ? scroller.width : Math.min(scroller.width, Theme.sizes.phonePanelWidth)
                height: scroller.contentHeight

                replaceEnter: Transition {
                    NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 200 }
                }
                replaceExit: Transition {
                    NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 200 }
                }
            }
        }
    }
}
