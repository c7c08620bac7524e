pragma ComponentBehavior: Bound
import QtQuick
import Tavu.CallUi
import Tavu.Calls
import Tavu.L10n as L
import Tavu.Theme
import Tavu.Widgets

// The idle face of the phone panel: the number field, the keypad, the call button and the
// delete key. Always laid out left to right. The rules live in DialPadModel.
Column {
    id: root

    property bool canCall
    // Given the number; returns true when it placed the call, which empties the field.
    property alias callAction: pad.callAction
    property string statusText
    property DialController controller: null
    property var history: []

    spacing: Theme.sizes.gap
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    DialPadModel {
        id: pad
        controller: root.controller
        canCall: root.canCall
        statusText: root.statusText
        history: root.history
        onNumberSet: {
            if (field.activeFocus) return;
            field.forceActiveFocus();
            Qt.callLater(() => { if (field.visible) field.cursorPosition = field.length; });
        }
        onFocusRequested: field.forceActiveFocus()
    }

    TextInput {
        id: field
        objectName: "dialField"
        width: root.width
        horizontalAlignment: TextInput.AlignHCenter
        text: pad.controller.displayText
        cursorPosition: Math.min(pad.controller.caret, length)
        color: Theme.colors.onSurface
        font.family: pad.controller.persianDigits ? "YekanBakh" : Theme.displaySmall.family
        font.pixelSize: Theme.displaySmall.size
        font.weight: Theme.displaySmall.weight
        selectByMouse: true
        focus: true
        clip: true
        Accessible.name: L.L10n.tr("Enter a number", L.L10n.revision)
        // Later: a field made inside another screen's build is not yet in the window.
        Component.onCompleted: Qt.callLater(field.forceActiveFocus)
        onTextEdited: pad.controller.edit(text, cursorPosition)
        Keys.onUpPressed: pad.older()
        Keys.onDownPressed: pad.newer()
        Keys.onReturnPressed: pad.call()
        Keys.onEnterPressed: pad.call()

        L.Text {
            anchors.centerIn: parent
            visible: field.length === 0
            label: "Enter a number"
            color: Theme.colors.outline
            font.family: Theme.titleLarge.family
            font.pixelSize: Theme.titleLarge.size
            font.weight: Font.Normal
        }
    }

    KeypadGrid {
        objectName: "keypad"
        width: root.width
        keyAction: character => pad.append(character)
        zeroHoldAction: () => pad.append("+")
    }

    Row {
        id: actions
        readonly property real gap: Math.max(0, (root.width - 3 * CallMetrics.keySize) / 2)
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: actions.gap

        Item { width: CallMetrics.keySize; height: CallMetrics.keySize }

        CallButton {
            objectName: "callButton"
            color: Theme.components.callAnswer
            iconName: "call"
            tooltip: pad.callTooltip
            pressAction: pad.callEnabled ? () => pad.call() : null
        }

        Item {
            width: CallMetrics.keySize
            height: CallMetrics.keySize

            HoldButton {
                id: deleteKey
                objectName: "deleteKey"
                anchors.centerIn: parent
                visible: !pad.empty
                width: CallMetrics.keySize * 0.7
                height: width
                holdable: true
                focusPolicy: Qt.NoFocus
                Accessible.name: L.L10n.tr("Delete", L.L10n.revision)
                onTapped: pad.backspace()
                onHeld: pad.clear()
                // No tooltip pops up on its own: it would take the long press that clears.

                background: Rectangle {
                    radius: width / 2
                    color: Theme.colors.onSurface
                    opacity: deleteKey.pressed ? 0.12 : deleteKey.hovered ? 0.06 : 0
                }
                contentItem: Item {
                    // A backspace outline with a cross in it.
                    Glyph {
                        anchors.centerIn: parent
                        points: [[0.35, 0.2], [0.92, 0.2], [0.92, 0.8], [0.35, 0.8], [0.08, 0.5], [0.35, 0.2]]
                    }
                    Glyph {
                        anchors.centerIn: parent
                        points: [[0.5, 0.36], [0.76, 0.64]]
                    }
                    Glyph {
                        anchors.centerIn: parent
                        points: [[0.76, 0.36], [0.5, 0.64]]
                    }
                }
            }
        }
    }

    L.Text {
        objectName: "statusText"
        width: root.width
        visible: !root.canCall
        label: root.statusText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: Theme.colors.onSurfaceVariant
        font.family: Theme.bodySmall.family
        font.pixelSize: Theme.bodySmall.size
    }
}
