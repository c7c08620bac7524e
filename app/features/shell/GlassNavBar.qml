pragma ComponentBehavior: Bound
import QtQuick
import Tavu.L10n as L
import Tavu.Theme
import Tavu.Widgets

// The floating tab bar of a narrow window: one tab per item sharing the width, each its icon,
// badge and label and one accessible button; a highlight slides to the selected tab. The bar is
// translucent over the content below it (no blur: the software scene graph draws no effects).
Item {
    id: root
    // Roles: section, label, icon, badge, selected.
    property alias model: tabs.model
    property int currentIndex: 0
    // A tab was tapped.
    signal activated(int index)

    height: Theme.sizes.navBarFloatHeight
    readonly property real cellWidth: tabs.count > 0 ? width / tabs.count : 0

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(Theme.components.navBackground.r, Theme.components.navBackground.g,
                       Theme.components.navBackground.b, 0.9)
        border.color: Theme.colors.outlineVariant
        border.width: 1
    }
    Rectangle {
        objectName: "navHighlight"
        visible: root.currentIndex >= 0
        // A mirrored row (right to left) puts the first tab at the right.
        x: (root.LayoutMirroring.enabled ? tabs.count - 1 - root.currentIndex : root.currentIndex) * root.cellWidth
           + Theme.sizes.gapTiny
        y: Theme.sizes.gapTiny
        width: root.cellWidth - 2 * Theme.sizes.gapTiny
        height: root.height - 2 * Theme.sizes.gapTiny
        radius: height / 2
        color: Theme.components.navIndicator
        Behavior on x { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
    }

    component Tab: Item {
        id: tab
        required property int index
        required property string label
        required property string icon
        required property int badge
        required property bool selected

        width: root.cellWidth
        height: root.height
        Accessible.role: Accessible.Button
        Accessible.name: L.L10n.tr(tab.label, L.L10n.revision)
        Accessible.selectable: true
        Accessible.selected: tab.selected
        Accessible.onPressAction: root.activated(tab.index)

        TintedSvg {
            id: glyph
            anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: Theme.sizes.gapSmall }
            width: Theme.sizes.icon
            height: Theme.sizes.icon
            source: UiEnvironment.assetUrl(tab.icon)
            color: tab.selected ? Theme.components.navSelected : Theme.components.navUnselected
        }
        Badge {
            anchors { left: glyph.right; leftMargin: -Theme.sizes.gapTiny; top: parent.top; topMargin: Theme.sizes.gapTiny }
            count: tab.badge
        }
        L.Text {
            anchors { horizontalCenter: parent.horizontalCenter; top: glyph.bottom; topMargin: Theme.sizes.gapTiny }
            width: Math.min(implicitWidth, tab.width - Theme.sizes.gapSmall)
            label: tab.label
            font: tab.selected ? Theme.navLabelSelected.font : Theme.navLabel.font
            color: tab.selected ? Theme.components.navSelected : Theme.components.navUnselected
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
        }
        MouseArea {
            anchors.fill: parent
            onClicked: root.activated(tab.index)
        }
    }

    Row {
        anchors.fill: parent
        Repeater {
            id: tabs
            delegate: Tab {}
        }
    }
}
