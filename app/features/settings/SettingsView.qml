import QtQuick
import Tavu.CallUi
import Tavu.L10n as L
import Tavu.Navigation
import Tavu.Profile
import Tavu.Settings
import Tavu.Theme
import Tavu.Widgets

// The settings section: one scrolling page of cards from the own status down to signing out.
// Nothing below the title while there is no session.
Item {
    id: page
    objectName: "settingsView"

    readonly property alias model: settings

    SettingsViewModel { id: settings }

    PanelHeader {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top }
        title: "Settings"
    }

    Flickable {
        id: scroller
        objectName: "settingsScroll"
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom }
        contentHeight: cards.implicitHeight + FloatingNav.clearance
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        visible: settings.signedIn

        Column {
            id: cards
            x: (scroller.width - width) / 2
            width: Math.min(scroller.width - 2 * WindowChrome.gutter, Theme.sizes.settingsWidth)
            LayoutMirroring.enabled: L.L10n.rightToLeft
            LayoutMirroring.childrenInherit: true

            StatusSection { width: cards.width }

            SettingsSection {
                objectName: "accountSection"
                width: cards.width
                title: "Account"
                SettingsRow {
                    objectName: "accountRow"
                    title: settings.displayName
                    value: settings.accountValue
                    subtitle: settings.organization
                    tappable: true
                    leading: PersonAvatar {
                        name: settings.displayName
                        username: settings.username
                        avatarVersion: settings.avatarVersion
                        size: Theme.sizes.settingsAvatar
                    }
                    trailing: Glyph {
                        width: Theme.sizes.chevron; height: width
                        points: L.L10n.rightToLeft ? [[0.6, 0.25], [0.35, 0.5], [0.6, 0.75]] : [[0.4, 0.25], [0.65, 0.5], [0.4, 0.75]]
                    }
                    onTapped: settings.openProfile()
                }
                SettingsRow {
                    title: "This device"
                    value: settings.deviceName
                }
            }

            SettingsSection {
                objectName: "connectionSection"
                width: cards.width
                title: "Connection"
                SettingsRow {
                    objectName: "connectionStatus"
                    title: "Status"
                    value: settings.statusText
                    subtitle: settings.statusError
                    trailing: Rectangle {
                        objectName: "statusDot"
                        width: Theme.sizes.statusDot; height: width; radius: width / 2
                        color: settings.statusColor
                    }
                }
                SettingsRow {
                    title: "Server"
                    value: settings.serverHost
                }
                ConnectionLog {}
            }

            DeviceSetupSection { width: cards.width }
            VoicemailGreetingsSection { width: cards.width }
            AudioDevicesSection { width: cards.width }
            SoundsSection { width: cards.width }
            Loader {
                active: settings.phoneLinksShown
                width: cards.width
                sourceComponent: PhoneLinksSection {}
            }
            Loader {
                active: settings.updatesShown
                width: cards.width
                sourceComponent: AppUpdatesSection {}
            }

            SettingsSection {
                objectName: "displaySection"
                width: cards.width
                title: "Display and language"
                rows: {
                    const shown = [language];
                    if (settings.digitsShown) shown.push(digits);
                    if (settings.keypadLatinShown) shown.push(keypadLatin);
                    shown.push(accent, grouping);
                    return shown;
                }
            }

            SettingsSection {
                width: cards.width
                SettingsRow {
                    objectName: "signOutRow"
                    title: "Sign out of this device"
                    subtitle: "Stops ringing here until you connect again."
                    destructive: true
                    tappable: !settings.signingOut
                    onTapped: signOutDialog.open()
                }
            }
        }
    }

    // The display rows, placed by their section as the language and digits allow.
    Item {
        visible: false
        SettingsSelect {
            id: language
            objectName: "languageSelect"
            title: "Language"
            placeholder: "Select"
            options: settings.languages
            value: settings.language
            onChanged: (value) => settings.setLanguage(value)
        }
        SettingsSelect {
            id: digits
            objectName: "digitsSelect"
            title: "Digits"
            placeholder: "Select"
            options: settings.digitModes
            value: settings.digits
            onChanged: (value) => settings.setDigits(value)
        }
        SwitchRow {
            id: keypadLatin
            objectName: "keypadLatinRow"
            title: "Latin digits on the keypad"
            subtitle: "Keep the keypad and the number you dial in 0-9."
            value: settings.keypadLatin
            onToggled: (value) => settings.setKeypadLatin(value)
        }
        SwitchRow {
            id: accent
            objectName: "accentRow"
            title: "Use system accent color"
            subtitle: settings.systemAccentSubtitle
            value: settings.systemAccent
            onToggled: (value) => settings.setSystemAccent(value)
        }
        SwitchRow {
            id: grouping
            objectName: "groupingRow"
            title: "Group repeated calls"
            subtitle: "Show calls in a row with the same person as one entry."
            value: settings.groupRepeatedCalls
            onToggled: (value) => settings.setGroupRepeatedCalls(value)
        }
    }

    ConfirmDialog {
        id: signOutDialog
        objectName: "signOutDialog"
        heading: "Sign out?"
        text: "This device stops receiving calls until you connect it again."
        confirmLabel: "Sign out"
        confirmColor: settings.signOutColor
        onConfirmed: settings.signOut()
    }
}
