import QtQuick
import Tavu.Calls
import Tavu.Navigation
import Tavu.Profile
import Tavu.Settings
import Tavu.Shell
import Tavu.Theme
import Tavu.Widgets
import Tavu.L10n as L

// The main screen while a session exists. From HomeShellModel's wide width on: the sidebar (the
// product, one item per section, the account chip), the shown section, a divider and the dialer
// column. Below it: the keypad page, a listed call filling the window, or the section with the
// floating tab bar (and the dial button over the calls and the contacts). The rules live in
// HomeShellModel; this only lays them out. (No bound components here: this Qt's Loader cannot
// make them.)
Rectangle {
    id: shell
    objectName: "homeShell"
    color: Theme.colors.surface

    readonly property alias model: shellModel

    HomeShellModel {
        id: shellModel
        availableWidth: shell.width
    }
    Component.onCompleted: shellModel.followFrames(shell.Window.window)
    Connections {
        target: shell.Window
        function onWindowChanged() { shellModel.followFrames(shell.Window.window); }
    }
    // The start-up prompts: the required-update offer, and the device-setup sheet off the desktop.
    RequiredUpdateOffer {}
    Loader {
        active: !WindowChrome.isDesktop
        sourceComponent: Component { DeviceSetupPrompt {} }
    }

    Loader {
        id: face
        anchors.fill: parent
        sourceComponent: {
            switch (shellModel.face) {
            case HomeShellModel.Wide: return wideLayout;
            case HomeShellModel.KeypadPage: return keypadLayout;
            case HomeShellModel.Call: return callLayout;
            default: return sectionsLayout;
            }
        }
    }

    Component {
        id: wideLayout
        Row {
            objectName: "wideLayout"
            Sidebar {
                width: Theme.sizes.sidebarWidth
                height: parent.height
                model: shellModel
            }
            SectionScreen {
                width: parent.width - Theme.sizes.sidebarWidth - 1 - Theme.sizes.dialerColumnWidth
                height: parent.height
                section: shellModel.shownSection
            }
            Rectangle {
                width: 1
                height: parent.height
                color: Theme.components.divider
            }
            Item {
                objectName: "dialerColumn"
                width: Theme.sizes.dialerColumnWidth
                height: parent.height
                WindowDragArea {
                    id: drag
                    anchors { left: parent.left; right: parent.right; top: parent.top }
                    height: Theme.sizes.titleBarHeight
                    WindowButtons {
                        anchors { top: parent.top; right: parent.right }
                        dark: Theme.dark
                    }
                }
                PhonePanel {
                    anchors { left: parent.left; right: parent.right; top: drag.bottom; bottom: parent.bottom }
                }
            }
        }
    }

    // The title strip with the window buttons above a narrow window's content.
    component NarrowPage: Item {
        default property alias content: body.data
        TitleBarSpacer {
            id: title
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: Theme.sizes.titleBarHeight
            buttons: true
            dark: Theme.dark
        }
        Item {
            id: body
            anchors { left: parent.left; right: parent.right; top: title.bottom; bottom: parent.bottom }
        }
    }

    Component {
        id: keypadLayout
        NarrowPage {
            objectName: "keypadLayout"
            KeypadPage {
                anchors.fill: parent
                onBack: shellModel.back()
            }
        }
    }
    Component {
        id: callLayout
        NarrowPage {
            objectName: "callLayout"
            PhonePanel { anchors.fill: parent }
        }
    }
    Component {
        id: sectionsLayout
        NarrowPage {
            objectName: "sectionsLayout"
            FloatingNav {
                anchors.fill: parent
                clearance: Theme.sizes.navClearance
                SectionScreen {
                    anchors.fill: parent
                    section: shellModel.shownSection
                }
                // The content fades out under the floating bar.
                Rectangle {
                    anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                    height: Theme.sizes.navFade
                    gradient: Gradient {
                        GradientStop { position: 0; color: "transparent" }
                        GradientStop { position: 1; color: Theme.colors.surface }
                    }
                }
                DialButton {
                    visible: shellModel.dialButton
                    anchors { right: parent.right; rightMargin: Theme.sizes.gap; bottom: bar.top; bottomMargin: Theme.sizes.gap }
                    pressAction: function() { shellModel.select(AppSection.Keypad); }
                }
                GlassNavBar {
                    id: bar
                    objectName: "tabBar"
                    anchors { left: parent.left; right: parent.right; bottom: parent.bottom
                              margins: Theme.sizes.gapSmall }
                    model: shellModel.sections
                    currentIndex: shellModel.selectedIndex
                    onActivated: index => shellModel.selectIndex(index)
                }
            }
        }
    }

    // The profile sheet over the whole window, wherever it is asked for (showProfile).
    ProfileSheet {}
}
