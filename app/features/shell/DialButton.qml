import QtQuick
import Tavu.CallUi
import Tavu.Theme

// The floating button that opens the keypad page: a dial pad on the primary colour; its
// pressAction says what a press does.
CallButton {
    iconName: "dialpad"
    tooltip: "Keypad"
    diameter: Theme.sizes.dialButtonSize
    color: Theme.colors.primary
}
