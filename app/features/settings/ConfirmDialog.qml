import QtQuick
import QtQuick.Controls.Basic as C
import QtQuick.Layouts
import QtQuick.Templates as T
import Tavu.L10n as L
import Tavu.Theme
import Tavu.Widgets

// A question over the window with "Cancel" and a confirming action; confirmed() only for the
// confirming action, never for Cancel, Escape or a click outside. Texts are English.
C.Dialog {
    id: root

    property string heading
    property string text
    property string confirmLabel
    // The confirming action as a button filled with this colour; transparent: a text button
    // like Cancel.
    property color confirmColor: "transparent"

    signal confirmed()

    parent: T.Overlay.overlay
    modal: true
    focus: true
    anchors.centerIn: parent
    width: Math.min(Theme.sizes.profileSheetWidth, parent ? parent.width - 2 * Theme.sizes.gap : 0)
    padding: Theme.sizes.gapLarge
    closePolicy: C.Popup.CloseOnEscape | C.Popup.CloseOnPressOutside

    background: Rectangle {
        radius: Theme.sizes.radiusSheet
        color: Theme.colors.surfaceContainerLow
    }

    component Action: C.AbstractButton {
        id: action
        property string label
        property color fill: "transparent"
        readonly property bool filled: action.fill.a > 0
        implicitHeight: Theme.sizes.rowHeight
        leftPadding: Theme.sizes.gap
        rightPadding: Theme.sizes.gap
        Accessible.role: Accessible.Button
        Accessible.name: actionText.shown
        Accessible.onPressAction: action.clicked()
        FocusRing {
            shown: action.visualFocus
            radius: height / 2
        }
        contentItem: L.Text {
            id: actionText
            label: action.label
            font: Theme.labelLarge.font
            color: action.filled ? Theme.colors.onError : Theme.colors.primary
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: height / 2
            color: action.filled ? action.fill
                                 : (action.hovered ? Theme.colors.surfaceContainerHigh : "transparent")
        }
    }

    contentItem: ColumnLayout {
        spacing: Theme.sizes.gap
        LayoutMirroring.enabled: L.L10n.rightToLeft
        LayoutMirroring.childrenInherit: true
        Accessible.role: Accessible.Dialog
        Accessible.name: L.L10n.tr(root.heading, L.L10n.revision)
        L.Text {
            Layout.fillWidth: true
            label: root.heading
            font: Theme.titleLarge.font
            color: Theme.colors.onSurface
            wrapMode: Text.Wrap
        }
        L.Text {
            objectName: "dialogText"
            Layout.fillWidth: true
            label: root.text
            font: Theme.bodyMedium.font
            color: Theme.colors.onSurfaceVariant
            wrapMode: Text.Wrap
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: Theme.sizes.gapSmall
            Action {
                objectName: "dialogCancel"
                label: "Cancel"
                onClicked: root.close()
            }
            Action {
                objectName: "dialogConfirm"
                label: root.confirmLabel
                fill: root.confirmColor
                onClicked: {
                    root.close();
                    root.confirmed();
                }
            }
        }
    }
}
