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

    // From the two-pane width on, who is signed in, each line's state and "Sign out" (at the
    // pane's foot) take a pane beside the phone panel; below it, a band above the panel with
    // "Sign out" at its end.
    readonly property bool wide: width >= Theme.sizes.twoPanesFrom

    Item {
        id: info
        anchors { left: parent.left; top: titleBar.bottom; margins: Theme.sizes.gap }
        width: page.wide ? Theme.sizes.buttonWidth * 2 : page.width - 2 * Theme.sizes.gap
        height: page.wide ? page.height - titleBar.height - 2 * Theme.sizes.gap : Theme.sizes.rowHeight * 2

        ColumnLayout {
            anchors { left: parent.left; top: parent.top }
            width: page.wide ? info.width : info.width - signOut.width - Theme.sizes.gap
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
        }

        Button {
            id: signOut
            objectName: "signOutButton"
            x: page.wide ? 0 : info.width - width
            y: page.wide ? info.height - height : (info.height - height) / 2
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
        x: page.wide ? info.x + info.width : 0
        y: page.wide ? titleBar.height : info.y + info.height
        width: page.width - x
        height: page.height - y
    }
}
