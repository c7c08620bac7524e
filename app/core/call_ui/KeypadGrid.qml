pragma ComponentBehavior: Bound
import QtQuick
import Tavu.CallUi
import Tavu.L10n as L
import Tavu.Theme

// The twelve-key keypad. A tap plays the key's sound, then runs keyAction(character). A long
// press on "0" runs zeroHoldAction() when one is given, without a sound; long presses on other
// keys do nothing. Always laid out left to right.
Item {
    id: root

    property var keyAction: function (character) {}
    property var zeroHoldAction: null
    // A screen short of height may ask for smaller keys and rows closer together.
    property real keySize: CallMetrics.keySize
    property real rowSpacing: Theme.sizes.gapMedium

    implicitWidth: 3 * root.keySize + 2 * grid.columnSpacing
    implicitHeight: grid.implicitHeight
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    KeySounds { id: sounds }
    KeypadKeys { id: keys }

    Grid {
        id: grid
        anchors.horizontalCenter: parent.horizontalCenter
        columns: 3
        columnSpacing: Math.max(0, (root.width - 3 * root.keySize) / 2)
        rowSpacing: root.rowSpacing

        Repeater {
            model: keys
            delegate: HoldButton {
                id: key
                required property string character
                required property string letters
                objectName: "key_" + key.character
                width: root.keySize
                height: root.keySize
                focusPolicy: Qt.NoFocus
                holdable: key.character === "0" && root.zeroHoldAction !== null && root.zeroHoldAction !== undefined
                Accessible.name: key.character
                onTapped: {
                    sounds.key(key.character);
                    root.keyAction(key.character);
                }
                onHeld: root.zeroHoldAction()

                background: Rectangle {
                    radius: width / 2
                    color: key.pressed ? Theme.colors.surfaceContainerHighest : Theme.colors.surfaceContainerHigh
                }
                contentItem: Item {
                    Column {
                        anchors.centerIn: parent
                        Text {
                            objectName: "keyLabel"
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: L.L10n.keypadPersian ? L.L10n.toPersianDigits(key.character) : key.character
                            textFormat: Text.PlainText
                            color: Theme.colors.onSurface
                            font.family: L.L10n.keypadPersian ? "YekanBakh" : Theme.headlineSmall.family
                            font.pixelSize: Theme.headlineSmall.size
                            font.weight: Theme.headlineSmall.weight
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            visible: key.letters !== ""
                            text: key.letters
                            textFormat: Text.PlainText
                            color: Theme.colors.onSurfaceVariant
                            font.family: Theme.labelSmall.family
                            font.pixelSize: Theme.labelSmall.size
                        }
                    }
                }
            }
        }
    }
}
