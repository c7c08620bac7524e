pragma ComponentBehavior: Bound
import QtQuick
import Tavu.L10n as L
import Tavu.Theme
import Tavu.Widgets

// A titled card of settings rows, with a gap below it before the next section:
//
//   SettingsSection {
//       title: "Calls"
//       SettingsRow { title: "Do not disturb"; trailing: TavuSwitch { ... } }
//       SettingsSelect { title: "Ringtone"; ... }
//   }
//
// The rows stand one below the other with a divider between neighbours. The last row, when it is
// a select, is given the section's state as its `rowScope`: while its menu is open the card's
// bottom corners are square, so that the menu hangs from the card.
Column {
    id: root

    property string title
    property string description
    default property list<Item> rows
    readonly property bool lastRowOpen: sectionState.lastRowOpen

    spacing: Theme.sizes.gapSmall
    bottomPadding: Theme.components.settingsSectionGap
    LayoutMirroring.enabled: L.L10n.rightToLeft
    LayoutMirroring.childrenInherit: true

    SettingsSectionState {
        id: sectionState
    }

    L.Text {
        objectName: "sectionTitle"
        width: root.width
        visible: root.title.length > 0
        label: root.title
        font: Theme.titleSmall.font
        color: Theme.colors.onSurfaceVariant
        horizontalAlignment: Text.AlignLeft
    }

    L.Text {
        objectName: "sectionDescription"
        width: root.width
        visible: root.description.length > 0
        label: root.description
        font: Theme.bodySmall.font
        color: Theme.bodySmall.color
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
    }

    Item {
        id: card
        width: root.width
        height: rowColumn.height

        CardBackground {
            objectName: "sectionCard"
            anchors.fill: parent
            squareBottom: sectionState.lastRowOpen
        }

        Column {
            id: rowColumn
            width: parent.width

            Repeater {
                model: root.rows.length
                delegate: Column {
                    id: scope
                    required property int index
                    readonly property Item row: root.rows[scope.index]
                    readonly property bool last: scope.index === root.rows.length - 1

                    width: rowColumn.width

                    Rectangle {
                        visible: scope.index > 0
                        x: 1
                        width: parent.width - 2
                        height: 1
                        color: Theme.components.divider
                    }
                    Item {
                        id: holder
                        width: parent.width
                        height: scope.row ? scope.row.implicitHeight : 0
                    }

                    function adopt() {
                        if (!scope.row) return;
                        scope.row.parent = holder;
                        scope.row.anchors.fill = holder;
                        if ("rowScope" in scope.row)
                            scope.row.rowScope = scope.last ? sectionState : null;
                    }
                    onRowChanged: adopt()
                    onLastChanged: adopt()
                    Component.onCompleted: adopt()
                }
            }
        }
    }
}
