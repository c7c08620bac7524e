import QtQuick
import QtQuick.Controls.Basic as C
import Tavu.CallUi

// A button that tells a tap (tapped) from a press held for CallMetrics.pressAndHoldMs (held);
// a held press is no tap. Without `holdable` every press is a tap.
C.AbstractButton {
    id: root

    property bool holdable: false

    signal tapped()
    signal held()

    QtObject {
        id: own
        property bool heldDown: false
    }

    Timer {
        id: holdTimer
        interval: CallMetrics.pressAndHoldMs
        onTriggered: {
            own.heldDown = true;
            root.held();
        }
    }

    onPressed: {
        own.heldDown = false;
        if (root.holdable) holdTimer.restart();
    }
    onCanceled: holdTimer.stop()
    onReleased: {
        holdTimer.stop();
        if (!own.heldDown) root.tapped();
    }
}
