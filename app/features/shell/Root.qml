pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tavu.Shell
import Tavu.Theme
import Tavu.Widgets
import Tavu.Onboarding

// The root screen: the screen the session's state asks for, cross-faded in 250 ms, and built
// anew under each (language, digit mode) key so every text and digit follows a change.
Item {
    id: root

    readonly property alias model: rootModel

    RootViewModel {
        id: rootModel
        onThemeRebuildRequested: Theme.rebuild()
    }
    Component.onCompleted: rootModel.followFrames(root.Window.window)
    Connections {
        target: root.Window
        function onWindowChanged() { rootModel.followFrames(root.Window.window); }
    }

    LayoutMirroring.enabled: rootModel.rightToLeft
    LayoutMirroring.childrenInherit: true

    Component {
        id: loadingPage
        Rectangle {
            color: Theme.colors.surface
            AnimatedTavuMark {
                anchors.centerIn: parent
                size: Theme.sizes.mark
                dark: Theme.dark
            }
        }
    }
    Component {
        id: connectPage
        ConnectScreen {}
    }
    // While a session exists the screen sits inside the keyboard layers: the shortcuts outside,
    // type-to-dial inside.
    component KeyLayers: AppShortcuts {
        default property alias screen: typing.data
        TypeToDial {
            id: typing
            anchors.fill: parent
        }
    }
    Component {
        id: homePage
        KeyLayers {
            HomeShell { anchors.fill: parent }
        }
    }

    Component {
        id: bannerPage
        KeyLayers {
            IncomingBanner { anchors.fill: parent }
        }
    }

    function pageFor(screen) {
        switch (screen) {
        case RootViewModel.Connect: return connectPage;
        case RootViewModel.Home: return homePage;
        case RootViewModel.Banner: return bannerPage;
        default: return loadingPage;
        }
    }

    // What is shown is named by the screen and the tree key: a change of either replaces the tree.
    readonly property string shownKey: rootModel.screen + "|" + rootModel.treeKey
    onShownKeyChanged: switcher.replace(null, pageFor(rootModel.screen))

    StackView {
        id: switcher
        anchors.fill: parent
        focus: true
        initialItem: root.pageFor(rootModel.screen)

        replaceEnter: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 250 }
        }
        replaceExit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 250 }
        }
    }
}
