import QtQuick
import QtQuick.Controls.Basic
import Tavu.Onboarding
import Tavu.Theme
import Tavu.Widgets
import Tavu.L10n as L

// Reads a provisioning link from a QR code with the camera: a black page with the camera preview
// under a transparent top bar, a square aiming frame in the centre and one line of hint near the
// bottom; when the camera cannot be used, why, in the place of the preview. QrScanModel decides;
// the page closes with the link it found (linkFound) or without one (dismissed: back or Escape).
Rectangle {
    id: page
    objectName: "qrScanScreen"

    signal linkFound(string server, string code)
    signal dismissed()

    color: "black"
    focus: true
    Keys.onEscapePressed: page.dismissed()
    Component.onCompleted: page.forceActiveFocus()

    QrScanModel {
        id: scan
        onLinkFound: (server, code) => page.linkFound(server, code)
    }

    Item {
        id: previewArea
        anchors.fill: parent
        clip: true
        readonly property Item preview: scan.preview
        onPreviewChanged: if (preview) { preview.parent = previewArea; preview.anchors.fill = previewArea; }
    }

    L.Text {
        objectName: "scanFailure"
        anchors.centerIn: parent
        width: parent.width - 2 * WindowChrome.gutter
        visible: scan.failure !== ""
        label: scan.failure
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: "white"
        font.family: Theme.bodyLarge.family
        font.pixelSize: Theme.bodyLarge.size
    }

    Rectangle {
        objectName: "aimingFrame"
        anchors.centerIn: parent
        width: Theme.sizes.scanFrame
        height: width
        visible: scan.failure === ""
        color: "transparent"
        border.width: Theme.sizes.ringWidth
        border.color: "white"
        radius: Theme.sizes.radiusSmall
    }

    L.Text {
        objectName: "scanHint"
        anchors { bottom: parent.bottom; bottomMargin: Theme.sizes.margin; horizontalCenter: parent.horizontalCenter }
        width: parent.width - 2 * WindowChrome.gutter
        visible: scan.failure === ""
        label: scan.hint
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: "white"
        font.family: Theme.bodyLarge.family
        font.pixelSize: Theme.bodyLarge.size
    }

    // The top bar: back and the title, over the preview.
    Item {
        width: parent.width
        height: Theme.sizes.panelHeaderHeight

        AbstractButton {
            id: back
            objectName: "scanBack"
            x: WindowChrome.gutter - Theme.sizes.gapSmall
            anchors.verticalCenter: parent.verticalCenter
            width: Theme.sizes.iconButtonSize
            height: Theme.sizes.iconButtonSize
            Accessible.name: L.L10n.tr("Back", L.L10n.revision)
            onClicked: page.dismissed()
            Accessible.onPressAction: page.dismissed()
            background: null
            contentItem: Item {
                TintedSvg {
                    anchors.centerIn: parent
                    width: Theme.components.navIconSize
                    height: width
                    source: UiEnvironment.assetUrl("icons/arrow-back.svg")
                    color: "white"
                }
            }
        }
        L.Text {
            anchors { left: back.right; leftMargin: Theme.sizes.gapSmall; verticalCenter: parent.verticalCenter }
            label: "Scan QR code"
            color: "white"
            font.family: Theme.titleLarge.family
            font.pixelSize: Theme.titleLarge.size
            font.weight: Theme.titleLarge.weight
        }
    }
}
