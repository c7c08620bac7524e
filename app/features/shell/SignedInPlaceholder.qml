pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavu.Calls
import Tavu.Shell
import Tavu.Theme
import Tavu.Widgets
import Tavu.L10n as L

// Stands in for the home shell until it is built: who is signed in, each line's registration
// state, signing out, and the phone panel.
Rectangle {
    id: page
    color: Theme.colors.surface

    SignedInModel { id: signedIn }

    TitleBarSpacer {
        id: titleBar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: Theme.sizes.titleBarHeight
        buttons: true
        dark: Theme.dark
    }

    // Who is signed in, each line's state and signing out, in a band under the title bar; the
    // Sign out button sits at the band's end.
    RowLayout {
        id: band
        anchors { left: parent.left; right: parent.right; top: titleBar.bottom; margins: Theme.sizes.gap }
        height: Theme.sizes.rowHeight * 2
        spacing: Theme.sizes.gap

        TavuMark {
            size: Theme.sizes.iconButtonSize
            dark: Theme.dark
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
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
                    spacing: Theme.sizes.gapSmall
                    Rectangle {
                        width: Theme.sizes.statusDot; height: width; radius: width / 2
                        color: line.registered ? Theme.success : Theme.colors.outline
                    }
                    L.Text {
                        Layout.fillWidth: true
                        label: line.label
                        font: Theme.bodySmall.font
                        color: Theme.colors.onSurface
                        elide: Text.ElideRight
                    }
                    L.Text {
                        label: line.registration
                        font: Theme.bodySmall.font
                        color: Theme.colors.onSurfaceVariant
                    }
                }
            }
        }

        Button {
            id: signOut
            objectName: "signOutButton"
            Accessible.name: L.L10n.tr("Sign out", L.L10n.revision)
            enabled: !signedIn.signingOut
            onClicked: signedIn.signOut()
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

    // Calls are placed and answered here until the home shell takes this place.
    PhonePanel {
        anchors { left: parent.left; right: parent.right; top: band.bottom; bottom: parent.bottom }
    }
}
