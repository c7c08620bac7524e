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
        height: 40
        buttons: true
        dark: Theme.dark
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 16

        TavuMark {
            Layout.alignment: Qt.AlignHCenter
            size: 56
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
            Layout.preferredHeight: lines.implicitHeight + 16
            radius: Theme.components.radius
            color: Theme.components.card
            border.color: Theme.components.cardBorder

            Column {
                id: lines
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 8 }
                Repeater {
                    model: signedIn.lines
                    delegate: RowLayout {
                        id: line
                        required property var modelData
                        width: lines.width
                        height: 44
                        spacing: 12
                        Rectangle {
                            Layout.leftMargin: 8
                            width: 10; height: 10; radius: 5
                            color: line.modelData.state === "Registered" ? Theme.success : Theme.colors.outline
                        }
                        L.Text {
                            Layout.fillWidth: true
                            label: line.modelData.label
                            font: Theme.bodyLarge.font
                            color: Theme.colors.onSurface
                            elide: Text.ElideRight
                        }
                        L.Text {
                            Layout.rightMargin: 8
                            label: line.modelData.state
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
                implicitWidth: 160
                implicitHeight: 44
                radius: 22
                color: signOut.hovered ? Theme.colors.surfaceContainerHigh : "transparent"
                border.color: Theme.colors.outlineVariant
            }
        }
    }
}
