pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as C
import Tavu.L10n as L
import Tavu.Theme
import Tavu.Widgets

// A horizontal, scrollable row of pill choices, inset by the page gutter on both sides.
// model: a list model with the roles value and label, label an English text shown through the
// app's text label.
// Tapping a pill reports its value through chosen(value), also when it is selected already.
// Each pill is a stop of the Tab chain; Space chooses it, and Left and Right choose the pill
// beside it and move the keyboard there. A screen reader meets the row as a tab bar: each pill a
// page tab, the selected one selected.
ListView {
    id: root

    property var selected

    signal chosen(var value)

    orientation: ListView.Horizontal
    spacing: Theme.sizes.gapSmall
    leftMargin: WindowChrome.gutter
    rightMargin: WindowChrome.gutter
    implicitHeight: Theme.sizes.filterPillHeight
    implicitWidth: contentWidth + leftMargin + rightMargin
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    LayoutMirroring.enabled: L.L10n.rightToLeft
    LayoutMirroring.childrenInherit: true
    Accessible.role: Accessible.PageTabList

    // Chooses the pill `by` places after the one at `index` (in the order of the model) and gives
    // it the keyboard.
    function step(index, by) {
        const next = index + by;
        if (next < 0 || next >= root.count) return;
        root.positionViewAtIndex(next, ListView.Contain);
        const pill = root.itemAtIndex(next);
        if (!pill) return;
        root.chosen(pill.value);
        pill.forceActiveFocus(Qt.TabFocusReason);
    }

    // A tab button: this Qt takes a control's accessible role from its type alone.
    delegate: C.TabButton {
        id: pill
        required property var value
        required property string label
        required property int index
        readonly property bool isSelected: pill.value === root.selected

        objectName: "pill" + index
        height: root.height
        width: pillText.implicitWidth + 2 * Theme.sizes.gap
        hoverEnabled: true
        focusPolicy: Qt.TabFocus
        checkable: false
        Accessible.selectable: true
        Accessible.selected: pill.isSelected
        Accessible.name: pillText.shown
        Accessible.onPressAction: root.chosen(pill.value)

        background: Rectangle {
            radius: height / 2
            color: pill.isSelected ? Theme.colors.primary
                                   : (pill.hovered ? Theme.colors.surfaceContainerHighest
                                                   : Theme.colors.surfaceContainerHigh)
        }
        contentItem: L.Text {
            id: pillText
            label: pill.label
            font: Theme.labelLarge.font
            color: pill.isSelected ? Theme.colors.onPrimary : Theme.colors.onSurfaceVariant
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        onClicked: root.chosen(pill.value)
        // The pills run from right to left in a right-to-left interface.
        Keys.onLeftPressed: root.step(pill.index, L.L10n.rightToLeft ? 1 : -1)
        Keys.onRightPressed: root.step(pill.index, L.L10n.rightToLeft ? -1 : 1)

        FocusRing {
            shown: pill.visualFocus
            radius: height / 2
        }
    }
}
