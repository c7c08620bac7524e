pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavu.CallUi
import Tavu.Profile
import Tavu.Shell
import Tavu.Theme
import Tavu.Widgets
import Tavu.L10n as L

// The settings section until the settings screen is built: the own status, who is signed in,
// each line's registration state, and signing out.
Item {
    id: page

    SignedInModel { id: signedIn }

    PanelHeader {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top }
        title: "Settings"
    }

    ColumnLayout {
        id: info
        anchors { left: parent.left; right: parent.right; top: header.bottom
                  leftMargin: WindowChrome.gutter; rightMargin: WindowChrome.gutter }
        spacing: 0
        StatusSection {
            Layout.fillWidth: true
            Layout.bottomMargin: Theme.sizes.gapLarge
        }
        L.Text {
            Layout.fillWidth: true
            label: signedIn.displayName
            font: Theme.titleMedium.font
            color: Theme.colors.onSurface
            elide: Text.ElideRight
        }
        L.Text {
            Layout.fillWidth: true
            label: signedIn.extension
            font: Theme.bodySmall.font
            color: Theme.colors.onSurfaceVariant
            elide: Text.ElideRight
        }
        Repeater {
            model: signedIn.lines
            delegate: RowLayout {
                id: line
                required property string label
                required property string registration
                required property bool registered
                Layout.fillWidth: true
                Layout.topMargin: Theme.sizes.gapTiny
                spacing: Theme.sizes.gapSmall
                Rectangle {
                    width: Theme.sizes.statusDot; height: width; radius: width / 2
                    color: line.registered ? Theme.success : Theme.colors.outline
                }
                L.Text {
                    Layout.maximumWidth: info.width / 2
                    label: line.label
                    font: Theme.bodySmall.font
                    color: Theme.colors.onSurface
                    elide: Text.ElideRight
                }
                L.Text {
                    Layout.fillWidth: true
                    label: line.registration
                    font: Theme.bodySmall.font
                    color: Theme.colors.onSurfaceVariant
                    elide: Text.ElideRight
                }
            }
        }
        Button {
            id: signOut
            objectName: "signOutButton"
            Layout.topMargin: Theme.sizes.gapLarge
            Accessible.name: L.L10n.tr("Sign out", L.L10n.revision)
            enabled: !signedIn.signingOut
            onClicked: signedIn.signOut()
            Accessible.onPressAction: signedIn.signOut()
            contentItem: L.Text {
                label: "Sign out"
                font: Theme.labelLarge.font
                color: Theme.colors.error
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                implicitWidth: Theme.sizes.buttonWidth
                implicitHeight: Theme.sizes.rowHeight
                radius: height / 2
                color: signOut.hovered ? Theme.colors.surfaceContainerHigh : "transparent"
                border.color: Theme.colors.outlineVariant
            }
        }
    }
}
