import QtQuick
import QtQuick.Controls.Basic as C
import Tavu.L10n as L
import Tavu.Settings
import Tavu.Theme
import Tavu.Widgets

// "Phone links": whether this program handles the phone numbers clicked elsewhere, and the way
// to make it do so. Asked again whenever the program comes back to the foreground.
Column {
    id: root

    PhoneLinksModel { id: links }

    SettingsSection {
        objectName: "phoneLinksSection"
        width: root.width
        title: "Phone links"
        SettingsRow {
            objectName: "defaultPhoneAppRow"
            title: "Default phone app"
            value: links.isDefault ? "Tavu" : ""
            subtitle: links.subtitle
            trailing: links.known && !links.isDefault ? makeDefault : null
        }
    }

    C.AbstractButton {
        id: makeDefault
        objectName: "makeDefault"
        visible: links.known && !links.isDefault
        enabled: !links.busy
        implicitHeight: Theme.sizes.pillHeight
        leftPadding: Theme.sizes.gap
        rightPadding: Theme.sizes.gap
        opacity: enabled ? 1 : 0.38
        Accessible.role: Accessible.Button
        Accessible.name: makeDefaultText.shown
        Accessible.onPressAction: if (makeDefault.enabled) links.makeDefault()
        onClicked: links.makeDefault()
        contentItem: L.Text {
            id: makeDefaultText
            label: "Make default"
            font: Theme.labelLarge.font
            color: Theme.colors.primary
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: height / 2
            color: makeDefault.hovered ? Theme.colors.surfaceContainerHigh : "transparent"
            border.color: Theme.components.outlinedButtonBorder
        }
    }
}
