import QtQuick
import QtQuick.Controls.Basic as C
import Tavu.CallUi

// A button that tells a tap (tapped) from a press held for the long-press time (held); a held
// press is no tap. Without `holdable` a held press does nothing.
C.AbstractButton {
    id: root

    property bool holdable: false

    signal tapped()
    signal held()

    PressHold {
        id: gesture
        holdable: root.holdable
        onTapped: root.tapped()
        onHeld: root.held()
    }

    // A screen reader's press comes without a pointer: it is a tap.
    Accessible.onPressAction: root.tapped()

    onPressed: gesture.press()
    onCanceled: gesture.cancel()
    onReleased: gesture.release()
}
