import QtQuick
import Tavu.L10n as L
import Tavu.Theme

// A small label on a tinted pill: an alias, an extension, a run's count.
Rectangle {
    id: root
    property string label

    implicitWidth: text.implicitWidth + 2 * Theme.sizes.gapLabel
    implicitHeight: text.implicitHeight + Theme.sizes.gapLine
    radius: height / 2
    color: Theme.colors.secondaryContainer
    L.Text {
        id: text
        anchors.centerIn: parent
        label: root.label
        font: Theme.labelSmall.font
        color: Theme.colors.onSecondaryContainer
    }
}
