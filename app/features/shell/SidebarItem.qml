import QtQuick
import Tavu.L10n as L
import Tavu.Theme
import Tavu.Widgets

// One section in the sidebar: its icon, label and badge; the selected one highlighted. A click,
// the accessible press, or Return, Enter or Space while it has the keyboard activates it.
Rectangle {
    id: root
    required property int section
    required property string label
    required property string icon
    required property int badge
    required property bool selected
    signal activated()

    height: Theme.sizes.sidebarItemHeight
    radius: Theme.sizes.radiusSmall
    color: selected ? Theme.components.navIndicator : area.containsMouse ? Theme.colors.surfaceContainerHigh : "transparent"
    Accessible.role: Accessible.Button
    Accessible.name: L.L10n.tr(root.label, L.L10n.revision)
    Accessible.selectable: true
    Accessible.selected: root.selected
    Accessible.onPressAction: root.activated()
    activeFocusOnTab: true
    Keys.onReturnPressed: root.activated()
    Keys.onEnterPressed: root.activated()
    Keys.onSpacePressed: root.activated()

    TintedSvg {
        id: glyph
        anchors { left: parent.left; leftMargin: Theme.sizes.gapMedium; verticalCenter: parent.verticalCenter }
        width: Theme.sizes.icon
        height: Theme.sizes.icon
        source: UiEnvironment.assetUrl(root.icon)
        color: root.selected ? Theme.components.navSelected : Theme.components.navUnselected
    }
    L.Text {
        anchors { left: glyph.right; leftMargin: Theme.sizes.gapMedium; right: count.left; rightMargin: Theme.sizes.gapSmall
                  verticalCenter: parent.verticalCenter }
        label: root.label
        font: Theme.labelLarge.font
        color: root.selected ? Theme.components.navSelected : Theme.colors.onSurface
        elide: Text.ElideRight
    }
    Badge {
        id: count
        anchors { right: parent.right; rightMargin: Theme.sizes.gapMedium; verticalCenter: parent.verticalCenter }
        count: root.badge
    }
    FocusRing { shown: root.activeFocus }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.activated()
    }
}
