import QtQuick
import Tavu.Settings
import Tavu.Widgets

// "Ringtone and sounds": the ringtone and the keypad sounds, each previewed when chosen, and the
// call sounds switch.
Column {
    id: root

    SoundsModel { id: sounds }

    SettingsSection {
        objectName: "soundsSection"
        width: root.width
        title: "Ringtone and sounds"
        SettingsSelect {
            objectName: "ringtoneSelect"
            title: "Ringtone"
            placeholder: "Select"
            options: sounds.ringtones
            value: sounds.ringtone
            onChanged: (value) => sounds.chooseRingtone(value)
        }
        SettingsSelect {
            objectName: "keypadSoundsSelect"
            title: "Keypad sounds"
            placeholder: "Select"
            options: sounds.keypadModes
            value: sounds.keypad
            onChanged: (value) => sounds.chooseKeypad(value)
        }
        SwitchRow {
            objectName: "callSoundsRow"
            title: "Call sounds"
            subtitle: "Connected, ended, mute, hold and transfer."
            value: sounds.inCall
            onToggled: (value) => sounds.setInCall(value)
        }
    }
}
