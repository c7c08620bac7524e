pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as C
import Tavu.L10n as L
import Tavu.Shell
import Tavu.Theme
import Tavu.Widgets

// The account menu: the statuses (the current one checked), the lines with their states (not
// choosable), "Profile" and "Settings". A chosen row closes the menu and hands its value on.
// It opens with the keyboard on the current status; Up and Down move it over the choosable rows,
// Return, Enter or Space chooses, Escape closes.
C.Popup {
    id: root
    required property HomeShellModel model

    padding: Theme.sizes.gapTiny
    focus: true
    background: Rectangle {
        radius: Theme.components.radius
        color: Theme.components.menuBackground
        border.color: Theme.components.menuBorder
    }

    onOpened: {
        for (let i = 0; i < rowList.count; ++i) {
            const row = rowList.itemAt(i);
            if (row && row.selectable && row.checked) {
                row.forceActiveFocus(Qt.TabFocusReason);
                return;
            }
        }
        root.step(-1, 1);
    }
    // Gives the keyboard to the next choosable row from `index` in the direction `by` (1 or -1).
    function step(index, by) {
        for (let i = index + by; i >= 0 && i < rowList.count; i += by) {
            const row = rowList.itemAt(i);
            if (row && row.selectable) {
                row.forceActiveFocus(Qt.TabFocusReason);
                return;
            }
        }
    }

    contentItem: Column {
        Repeater {
            id: rowList
            model: root.model.accountMenu
            delegate: Item {
                id: row
                required property int index
                required property int kind
                required property string value
                required property string title
                required property string subtitle
                required property string trailing
                required property color color
                required property bool checked
                required property bool selectable
                readonly property bool divider: row.kind === HomeShellModel.MenuDivider
                readonly property bool status: row.kind === HomeShellModel.MenuStatus
                readonly property bool line: row.kind === HomeShellModel.MenuLine

                width: root.availableWidth
                height: divider ? Theme.sizes.gapSmall + 1
                      : row.line && row.subtitle.length > 0 ? Theme.sizes.accountMenuRowHeight + Theme.sizes.gapMedium
                      : Theme.sizes.accountMenuRowHeight
                Accessible.role: row.selectable ? Accessible.MenuItem : Accessible.StaticText
                Accessible.name: row.title
                Accessible.checkable: row.status
                Accessible.checked: row.checked
                Accessible.ignored: row.divider
                Accessible.onPressAction: row.choose()
                activeFocusOnTab: row.selectable
                Keys.onUpPressed: root.step(row.index, -1)
                Keys.onDownPressed: root.step(row.index, 1)
                Keys.onReturnPressed: row.choose()
                Keys.onEnterPressed: row.choose()
                Keys.onSpacePressed: row.choose()

                function choose() {
                    if (!row.selectable) return;
                    root.close();
                    root.model.choose(row.value);
                }

                Rectangle {
                    visible: row.divider
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
                    height: 1
                    color: Theme.components.divider
                }
                Rectangle {
                    visible: !row.divider
                    anchors.fill: parent
                    radius: Theme.components.menuItemRadius
                    color: (hover.containsMouse || row.activeFocus) && row.selectable ? Theme.colors.surfaceContainerHigh
                                                                                       : "transparent"
                }
                Rectangle {
                    id: dot
                    visible: row.status || row.line
                    anchors { left: parent.left; leftMargin: Theme.sizes.gapMedium; verticalCenter: parent.verticalCenter }
                    width: Theme.sizes.registrationDot; height: width; radius: width / 2
                    color: row.color
                }
                Column {
                    visible: !row.divider
                    anchors { left: dot.visible ? dot.right : parent.left; leftMargin: Theme.sizes.gapMedium
                              right: end.left; rightMargin: Theme.sizes.gapSmall; verticalCenter: parent.verticalCenter }
                    L.Text {
                        width: parent.width
                        label: row.title
                        verbatim: true
                        font: Theme.labelLarge.font
                        color: Theme.colors.onSurface
                        elide: Text.ElideRight
                    }
                    L.Text {
                        visible: row.subtitle.length > 0
                        width: parent.width
                        label: row.subtitle
                        verbatim: true
                        font: Theme.bodySmall.font
                        color: Theme.colors.onSurfaceVariant
                        elide: Text.ElideRight
                    }
                }
                Item {
                    id: end
                    anchors { right: parent.right; rightMargin: Theme.sizes.gapMedium; verticalCenter: parent.verticalCenter }
                    width: row.line ? state.implicitWidth : Theme.sizes.iconSmall
                    height: Theme.sizes.iconSmall
                    TintedSvg {
                        visible: row.checked
                        anchors.fill: parent
                        source: UiEnvironment.assetUrl("icons/check.svg")
                        color: Theme.colors.primary
                    }
                    L.Text {
                        id: state
                        visible: row.line
                        anchors.verticalCenter: parent.verticalCenter
                        label: row.trailing
                        verbatim: true
                        font: Theme.bodySmall.font
                        color: Theme.colors.onSurfaceVariant
                    }
                }
                MouseArea {
                    id: hover
                    anchors.fill: parent
                    enabled: !row.divider
                    hoverEnabled: row.selectable
                    onClicked: row.choose()
                }
            }
        }
    }
}
