import QtQuick
import Tavu.Calls
import Tavu.Directory
import Tavu.Navigation
import Tavu.Recents
import Tavu.Settings
import Tavu.Voicemail

// The screen of one section: the call history, the directory, the inbox with its tabs and lists,
// the settings screen, the keypad (a narrow window without server features) the phone panel.
Item {
    id: root
    // An AppSection.
    property int section: AppSection.Recents

    Component {
        id: keypad
        PhonePanel { bottomClearance: FloatingNav.clearance }
    }
    Component {
        id: contacts
        DirectoryView {}
    }
    Component {
        id: recents
        RecentsView {}
    }
    Component {
        id: settings
        SettingsView {}
    }
    Component {
        id: inbox
        InboxView {}
    }
    Loader {
        anchors.fill: parent
        sourceComponent: root.section === AppSection.Keypad ? keypad
                       : root.section === AppSection.Recents ? recents
                       : root.section === AppSection.Contacts ? contacts
                       : root.section === AppSection.Settings ? settings
                       : inbox
    }
}
