import QtQuick
import QtQuick.Layouts
import Tavu.L10n as L
import Tavu.Theme
import Tavu.Widgets

// What an empty list shows, centred in the free space: an icon, the title, an optional message
// and an optional action button. Texts are English, shown translated.
Item {
    id: root

    // An asset name such as "icons/person.svg".
    property string icon
    property string title
    property string message
    // The button to offer, when there is one.
    property Component action: null

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width)
        spacing: Theme.sizes.gapSmall

        TintedSvg {
            objectName: "emptyIcon"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Theme.sizes.emptyIcon
            Layout.preferredHeight: Theme.sizes.emptyIcon
            source: root.icon.length > 0 ? UiEnvironment.assetUrl(root.icon) : ""
            color: Theme.colors.outline
        }
        L.Text {
            objectName: "emptyTitle"
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: root.width
            label: root.title
            font: Theme.titleMedium.font
            color: Theme.colors.onSurface
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        L.Text {
            objectName: "emptyMessage"
            visible: root.message.length > 0
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: root.width
            label: root.message
            font: Theme.bodyMedium.font
            color: Theme.colors.onSurfaceVariant
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Loader {
            objectName: "emptyAction"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: Theme.sizes.gapSmall
            active: root.action !== null
            sourceComponent: root.action
        }
    }
}
