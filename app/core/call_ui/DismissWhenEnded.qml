pragma ComponentBehavior: Bound
import QtQuick

// Wraps a call screen. While its call has ended, Escape (taking the keyboard focus as soon as
// the call ends) and a click anywhere on the content run dismissAction, once. Before that the
// content is shown and used unchanged.
Item {
    id: root

    property bool ended: false
    property var dismissAction: function () {}
    default property alias content: holder.data

    QtObject {
        id: own
        property bool dismissed: false

        function dismiss() {
            if (!root.ended || own.dismissed) return;
            own.dismissed = true;
            root.dismissAction();
        }
    }

    onEndedChanged: {
        own.dismissed = false;
        if (root.ended) catcher.forceActiveFocus();
    }
    Component.onCompleted: if (root.ended) catcher.forceActiveFocus()

    Item {
        id: holder
        anchors.fill: parent
    }

    MouseArea {
        objectName: "dismissArea"
        anchors.fill: parent
        enabled: root.ended
        visible: root.ended
        onClicked: own.dismiss()
    }

    Item {
        id: catcher
        objectName: "dismissKeys"
        focus: root.ended
        Keys.onPressed: event => {
            if (event.key !== Qt.Key_Escape || event.modifiers !== Qt.NoModifier) return;
            event.accepted = true;
            own.dismiss();
        }
    }
}
