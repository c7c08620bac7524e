pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as C
import QtQuick.Layouts
import QtQuick.Window
import Tavu.L10n as L
import Tavu.Theme
import Tavu.Widgets

// A settings row that opens a drop-down list of choices hanging below it, as wide as the row.
// options: a list model with the roles `value` and `label`, labels English (shown translated,
// matched in English by the search).
// `value` is the current choice (undefined or null for none); choosing an entry reports its value
// through changed(value), undefined for the `noneLabel` entry. With more than six options the
// menu starts with a search box. Inside a SettingsSection the section sets `rowScope`.
// The menu opens with the keyboard in its search box, else on the current entry; Up and Down
// move it over the entries (Down from the search box to the first one), Return, Enter or Space
// chooses, Escape closes; the keyboard then is on the row again.
Item {
    id: root

    property string title
    property var value
    property QtObject options: null
    property string placeholder
    // When given, the list starts with an entry of this label that stands for no value.
    property string noneLabel
    property SettingsSectionState rowScope: null
    readonly property bool menuOpen: entries.open

    signal changed(var value)

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    SettingsSelectModel {
        id: entries
        options: root.options
        value: root.value
        noneLabel: root.noneLabel
        placeholder: root.placeholder
        rowScope: root.rowScope
        onChosen: (value) => root.changed(value)
        onOpenChanged: entries.open ? menu.open() : menu.close()
    }

    SettingsRow {
        id: row
        anchors.fill: parent
        title: root.title
        value: entries.shownValue
        tappable: entries.canOpen
        trailing: Glyph {
            objectName: "selectArrow"
            points: [[0.25, 0.38], [0.5, 0.62], [0.75, 0.38]]
        }
        onTapped: {
            menu.keyboardOpened = row.activeFocus;
            entries.toggle(root.Window.height, row.mapToItem(null, 0, row.height).y);
        }
    }

    C.Popup {
        id: menu
        objectName: "selectMenu"
        parent: row
        // Over the card's bottom border, so that the menu and the card share one edge.
        y: row.height - 1
        width: row.width
        height: Math.min(implicitHeight, entries.menuMaxHeight)
        padding: Theme.sizes.gapTiny
        focus: true
        closePolicy: C.Popup.CloseOnEscape | C.Popup.CloseOnPressOutsideParent
        onOpened: {
            if (entries.searchShown) {
                search.forceActiveFocus();
                return;
            }
            for (let i = 0; i < list.count; ++i) {
                const entry = list.itemAtIndex(i);
                if (entry && entry.current) list.focusEntry(i);
            }
            if (!list.activeFocus) list.focusEntry(0);
        }
        // Opened from the keyboard (the row had it), the keyboard goes back to the row when the
        // menu closes, unless something else took it meanwhile; the check waits for the popup to
        // hand its focus back to the window, just after it closed.
        property bool keyboardOpened: false
        onClosed: {
            entries.close();
            if (!menu.keyboardOpened) return;
            Qt.callLater(() => {
                const now = row.Window.activeFocusItem;
                if (!now || now === row.Window.contentItem) row.forceActiveFocus(Qt.TabFocusReason);
            });
        }

        background: CardBackground {
            squareTop: true
            color: Theme.components.menuBackground
            borderColor: Theme.components.menuBorder
        }

        contentItem: ColumnLayout {
            spacing: Theme.sizes.gapTiny
            LayoutMirroring.enabled: L.L10n.rightToLeft
            LayoutMirroring.childrenInherit: true

            SearchField {
                id: search
                objectName: "selectSearch"
                Layout.fillWidth: true
                visible: entries.searchShown
                hint: "Search"
                controller: entries.search
                Keys.onDownPressed: list.focusEntry(0)
            }

            ListView {
                id: list
                objectName: "selectEntries"
                Layout.fillWidth: true
                Layout.fillHeight: true
                implicitHeight: contentHeight
                visible: !entries.noMatches
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: entries

                // Gives the keyboard to the entry at `index`; above the first one, to the search box.
                function focusEntry(index) {
                    if (index < 0) {
                        if (entries.searchShown) search.forceActiveFocus();
                        return;
                    }
                    if (index >= list.count) return;
                    list.positionViewAtIndex(index, ListView.Contain);
                    const entry = list.itemAtIndex(index);
                    if (entry) entry.forceActiveFocus(Qt.TabFocusReason);
                }

                // An item of its own rather than a button: a screen reader then hears a menu
                // entry, where a button would always report itself as a button.
                delegate: Item {
                    id: entry
                    required property int index
                    required property string label
                    required property bool current

                    objectName: "selectEntry" + index
                    width: list.width
                    height: WindowChrome.roomy ? Theme.components.menuItemRoomyHeight
                                               : Theme.components.menuItemMinHeight
                    activeFocusOnTab: true
                    Keys.onUpPressed: list.focusEntry(entry.index - 1)
                    Keys.onDownPressed: list.focusEntry(entry.index + 1)
                    Keys.onReturnPressed: entries.choose(entry.index)
                    Keys.onEnterPressed: entries.choose(entry.index)
                    Keys.onSpacePressed: entries.choose(entry.index)
                    Accessible.role: Accessible.MenuItem
                    Accessible.name: entryLabel.shown
                    Accessible.checkable: true
                    Accessible.checked: entry.current
                    Accessible.onPressAction: entries.choose(entry.index)

                    Rectangle {
                        anchors.fill: parent
                        radius: Theme.components.menuItemRadius
                        color: entry.current ? Theme.colors.secondaryContainer
                                             : (pointer.containsMouse || entry.activeFocus ? Theme.components.divider : "transparent")
                        // Only the keyboard focuses an entry: a click chooses it at once.
                        FocusRing { shown: entry.activeFocus }
                    }
                    RowLayout {
                        anchors.fill: parent
                        spacing: Theme.sizes.gapSmall
                        L.Text {
                            id: entryLabel
                            Layout.fillWidth: true
                            Layout.leftMargin: Theme.sizes.gapMedium
                            label: entry.label
                            font: Theme.bodyMedium.font
                            color: Theme.colors.onSurface
                            elide: Text.ElideRight
                        }
                        Glyph {
                            objectName: "checkMark"
                            Layout.rightMargin: Theme.sizes.gapSmall
                            visible: entry.current
                            points: [[0.2, 0.52], [0.42, 0.72], [0.8, 0.3]]
                        }
                    }
                    MouseArea {
                        id: pointer
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: entries.choose(entry.index)
                    }
                }
            }

            L.Text {
                objectName: "noMatches"
                Layout.fillWidth: true
                Layout.preferredHeight: Theme.components.menuItemMinHeight
                visible: entries.noMatches
                label: "No matches"
                font: Theme.bodyMedium.font
                color: Theme.colors.onSurfaceVariant
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}
