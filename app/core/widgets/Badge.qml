import QtQuick
import Tavu.L10n as L
import Tavu.Theme

// A count of new items in the theme's badge colours; shown from a count of 1.
Rectangle {
    id: root
    property int count: 0

    visible: count > 0
    height: Theme.sizes.badgeHeight
    width: Math.max(height, number.implicitWidth + Theme.sizes.gapSmall)
    radius: height / 2
    color: Theme.components.badgeBackground
    Accessible.ignored: true

    L.Text {
        id: number
        anchors.centerIn: parent
        // The count is not a control of its own (a screen reader finding "2" means a key).
        Accessible.ignored: true
        label: String(root.count)
        font: Theme.labelSmall.font
        color: Theme.components.badgeText
    }
}
