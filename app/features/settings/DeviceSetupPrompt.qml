import QtQuick
import QtQuick.Controls.Basic as C
import QtQuick.Layouts
import QtQuick.Templates as T
import Tavu.L10n as L
import Tavu.Settings
import Tavu.Theme
import Tavu.Widgets

// The device-setup prompt of the handheld flavour: a sheet over the checklist's items not asked
// about yet, one step at a time, offered by the home shell while no call is listed. The sheet is
// not dismissed by a tap outside or a swipe.
Item {
    id: root

    DeviceSetupPromptModel {
        id: prompt
        onSheetRequested: (items) => {
            sheetModel.start(items);
            sheet.open();
        }
    }

    SetupSheetModel {
        id: sheetModel
        onFinished: sheet.close()
    }

    C.Drawer {
        id: sheet
        objectName: "setupSheet"
        parent: T.Overlay.overlay
        edge: Qt.BottomEdge
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        modal: true
        interactive: false
        closePolicy: C.Popup.NoAutoClose
        onClosed: prompt.sheetClosed()
        LayoutMirroring.enabled: L.L10n.rightToLeft
        LayoutMirroring.childrenInherit: true

        background: Rectangle {
            color: Theme.colors.surfaceContainerLow
            radius: Theme.sizes.radiusSheet
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.leftMargin: WindowChrome.gutter
            anchors.rightMargin: WindowChrome.gutter
            anchors.topMargin: Theme.sizes.gap
            anchors.bottomMargin: Theme.sizes.gapLarge
            spacing: Theme.sizes.gap

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                width: Theme.sizes.sheetHandleWidth
                height: Theme.sizes.sheetHandleHeight
                radius: height / 2
                color: Theme.colors.outlineVariant
            }
            L.Text {
                visible: sheetModel.step.length > 0
                label: sheetModel.step
                font: Theme.bodySmall.font
                color: Theme.colors.onSurfaceVariant
            }
            Rectangle {
                width: Theme.sizes.setupIcon
                height: width
                radius: width / 2
                color: Theme.colors.secondaryContainer
                TintedSvg {
                    anchors.centerIn: parent
                    width: Theme.sizes.icon; height: width
                    source: sheetModel.icon.length > 0 ? UiEnvironment.assetUrl(sheetModel.icon) : ""
                    color: Theme.colors.primary
                }
            }
            L.Text {
                Layout.fillWidth: true
                label: sheetModel.title
                font: Theme.headlineSmall.font
                color: Theme.colors.onSurface
                wrapMode: Text.Wrap
            }
            L.Text {
                Layout.fillWidth: true
                label: sheetModel.description
                font: Theme.bodyMedium.font
                color: Theme.colors.onSurfaceVariant
                wrapMode: Text.Wrap
            }
            Item { Layout.fillHeight: true }
            C.Button {
                Layout.fillWidth: true
                enabled: !sheetModel.busy
                text: L.L10n.tr(sheetModel.allowLabel, L.L10n.revision)
                onClicked: sheetModel.next(true)
            }
            C.Button {
                Layout.fillWidth: true
                flat: true
                enabled: !sheetModel.busy
                text: L.L10n.tr("Not now", L.L10n.revision)
                onClicked: sheetModel.next(false)
            }
        }
    }
}
