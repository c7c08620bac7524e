import QtQuick
import Tavu.Widgets

// A settings row with a switch at its end showing `value`: moving the switch reports the new
// value, a tap anywhere else on the row the opposite of the current one.
SettingsRow {
    id: root

    property bool value

    signal toggled(bool value)

    tappable: true
    onTapped: root.toggled(!root.value)
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: root.value
    trailing: TavuSwitch {
        // The row takes the keyboard for it.
        focusPolicy: Qt.NoFocus
        value: root.value
        onChanged: (value) => root.toggled(value)
    }
}
