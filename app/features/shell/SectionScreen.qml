import QtQuick
import Tavu.CallUi
import Tavu.Calls
import Tavu.Directory
import Tavu.Navigation
import Tavu.Recents
import Tavu.Settings
import Tavu.Theme
import Tavu.Voicemail

// The screen of one section: the call history, the directory, the inbox with its tabs and lists,
// the settings screen, the keypad (a narrow window without server features) the phone panel.
Item {
    id: root
    // An AppSection.
    property int section: AppSection.Recents
    // Roles of the listed sections, for the placeholder's title and icon.
    property string title
    property string icon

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
    Component {
        id: placeholder
        Item {
            PanelHeader {
                id: header
                anchors { left: parent.left; right: parent.right; top: parent.top }
                title: root.title
            }
            EmptyState {
                anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom
                          bottomMargin: FloatingNav.clearance }
                icon: root.icon
                title: root.title
            }
        }
    }

    Loader {
        anchors.fill: parent
        sourceComponent: root.section === AppSection.Keypad ? keypad
                       : root.section === AppSection.Recents ? recents
                       : root.section === AppSection.Contacts ? contacts
                       : root.section === AppSection.Settings ? settings
                       : root.section === AppSection.Voicemail ? inbox : placeholder
    }
}
