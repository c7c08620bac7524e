pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavu.Shell
import Tavu.Theme
import Tavu.Widgets
import Tavu.L10n as L

// Stands in for the home shell until it is built: who is signed in, each line's registration
// state and signing out.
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

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - Theme.sizes.margin, Theme.sizes.cardMaxWidth)
        spacing: Theme.sizes.gap

        TavuMark {
            Layout.alignment: Qt.AlignHCenter
            size: Theme.sizes.mark
            dark: Theme.dark
        }
        L.Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            label: signedIn.displayName
            font: Theme.headlineSmall.font
            color: Theme.colors.onSurface
            elide: Text.ElideRight
        }
        L.Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            label: signedIn.extension
            font: Theme.bodyMedium.font
            color: Theme.colors.onSurfaceVariant
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: lines.implicitHeight + 2 * Theme.sizes.gapSmall
            radius: Theme.components.radius
            color: Theme.components.card
            border.color: Theme.components.cardBorder

            Column {
                id: lines
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.sizes.gapSmall }
                Repeater {
                    model: signedIn.lines
                    delegate: RowLayout {
                        id: line
                        required property string label
                        required property string registration
                        required property bool registered
                        width: lines.width
                        height: Theme.sizes.rowHeight
                        spacing: Theme.sizes.gapMedium
                        Rectangle {
                            Layout.leftMargin: Theme.sizes.gapSmall
                            width: Theme.sizes.statusDot; height: width; radius: width / 2
                            color: line.registered ? Theme.success : Theme.colors.outline
                        }
                        L.Text {
                            Layout.fillWidth: true
                            label: line.label
                            font: Theme.bodyLarge.font
                            color: Theme.colors.onSurface
                            elide: Text.ElideRight
                        }
                        L.Text {
                            Layout.rightMargin: Theme.sizes.gapSmall
                            label: line.registration
                            font: Theme.bodyMedium.font
                            color: Theme.colors.onSurfaceVariant
                        }
                    }
                }
            }
        }

        Button {
            id: signOut
            Layout.alignment: Qt.AlignHCenter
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
}
