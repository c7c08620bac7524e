import QtQuick
import QtQuick.Controls.Basic as C
import Tavu.CallUi
import Tavu.Directory
import Tavu.L10n as L
import Tavu.Navigation
import Tavu.Theme
import Tavu.Widgets

// The contacts section: the title with Refresh, the search box, and the colleagues with their
// live presence and a call button each; the first load's mark, the failure with "Try again", and
// the empty directory or search.
Item {
    id: root

    DirectoryModel {
        id: directory
        onFocusRequested: search.forceActiveFocus()
    }

    PanelHeader {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top }
        title: "Contacts"
        action: C.AbstractButton {
            id: refresh
            objectName: "directoryRefresh"
            width: Theme.sizes.iconButtonSize
            height: Theme.sizes.iconButtonSize
            Accessible.name: L.L10n.tr("Refresh", L.L10n.revision)
            Accessible.onPressAction: directory.reload()
            onClicked: directory.reload()
            C.ToolTip.visible: hovered
            C.ToolTip.text: L.L10n.tr("Refresh", L.L10n.revision)
            C.ToolTip.delay: 500
            FocusRing {
                shown: refresh.visualFocus
                radius: height / 2
            }
            background: Rectangle {
                radius: width / 2
                color: refresh.hovered ? Theme.colors.surfaceContainerHigh : "transparent"
            }
            contentItem: Item {
                TintedSvg {
                    anchors.centerIn: parent
                    width: Theme.sizes.icon
                    height: Theme.sizes.icon
                    source: UiEnvironment.assetUrl("icons/refresh.svg")
                    color: Theme.components.icon
                }
            }
        }
    }

    SearchField {
        id: search
        objectName: "directorySearch"
        anchors { left: parent.left; right: parent.right; top: header.bottom
                  leftMargin: WindowChrome.gutter; rightMargin: WindowChrome.gutter }
        hint: "Search by name or extension"
        onChanged: (text) => { directory.query = text; }
    }

    Item {
        id: body
        anchors { left: parent.left; right: parent.right; top: search.bottom; bottom: parent.bottom
                  topMargin: Theme.sizes.gapSmall }

        AnimatedTavuMark {
            anchors.centerIn: parent
            visible: directory.face === DirectoryModel.Loading
            size: Theme.sizes.loadingMark
        }
        EmptyState {
            anchors.fill: parent
            anchors.bottomMargin: FloatingNav.clearance
            visible: directory.face === DirectoryModel.Failed
            icon: "icons/cloud-off.svg"
            title: "Could not load contacts"
            message: directory.failure
            action: C.AbstractButton {
                id: tryAgain
                implicitWidth: Theme.sizes.buttonWidth
                implicitHeight: Theme.sizes.secondaryButtonHeight
                Accessible.name: L.L10n.tr("Try again", L.L10n.revision)
                Accessible.onPressAction: directory.reload()
                onClicked: directory.reload()
                contentItem: L.Text {
                    label: "Try again"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font: Theme.labelLarge.font
                    color: Theme.colors.primary
                }
                background: Rectangle {
                    radius: height / 2
                    color: tryAgain.hovered ? Theme.colors.surfaceContainerHigh : "transparent"
                    border.color: Theme.colors.outlineVariant
                }
                FocusRing {
                    shown: tryAgain.visualFocus
                    radius: height / 2
                }
            }
        }
        EmptyState {
            anchors.fill: parent
            anchors.bottomMargin: FloatingNav.clearance
            visible: directory.face === DirectoryModel.Empty
            icon: "icons/people.svg"
            title: directory.searching ? "No matches" : "No colleagues yet"
            message: directory.searching ? "" : "People with extensions in Tavu appear here."
        }
        PullToRefresh {
            anchors.fill: parent
            visible: directory.face === DirectoryModel.List
            refresh: () => directory.pullRefresh()
            list: DirectoryList { viewModel: directory }
        }
    }
}
