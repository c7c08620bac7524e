import QtQuick
import Tavu.Settings
import Tavu.Widgets

// "Microphone and speaker": the devices as the sound system lists them when the card starts, the
// choice of each for every call of the run, and the card's error row.
Column {
    id: root

    AudioDevicesModel { id: devices }

    SettingsSection {
        objectName: "audioDevicesSection"
        width: root.width
        title: "Microphone and speaker"
        rows: devices.error.length > 0 ? [microphone, speaker, errorRow] : [microphone, speaker]
    }

    Item {
        visible: false
        SettingsSelect {
            id: microphone
            objectName: "microphoneSelect"
            title: "Microphone"
            placeholder: "None found"
            noneLabel: devices.hasInputs ? "System default" : ""
            options: devices.inputs
            value: devices.input
            onChanged: (value) => devices.chooseInput(value)
        }
        SettingsSelect {
            id: speaker
            objectName: "speakerSelect"
            title: "Speaker or headset"
            placeholder: "None found"
            noneLabel: devices.hasOutputs ? "System default" : ""
            options: devices.outputs
            value: devices.output
            onChanged: (value) => devices.chooseOutput(value)
        }
        SettingsRow {
            id: errorRow
            objectName: "devicesError"
            title: devices.error
            destructive: true
        }
    }
}
