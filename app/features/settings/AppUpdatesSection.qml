import QtQuick
import Tavu.Settings
import Tavu.Widgets

// "Updates": the running version while the update check has a result; a tap checks again. This
// build's check never has one, so the section shows nothing.
Column {
    id: root

    AppUpdatesModel { id: updates }

    SettingsSection {
        objectName: "updatesSection"
        visible: updates.shown
        width: root.width
        title: "Updates"
        SettingsRow {
            title: "Version"
            value: updates.version
            subtitle: "Tap to check for updates."
            tappable: true
            onTapped: updates.checkAgain()
        }
    }
}
