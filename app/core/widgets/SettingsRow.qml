import QtQuick
import QtQuick.Layouts
import Tavu.L10n as L
import Tavu.Theme
import Tavu.Widgets

// One row of a settings card: from start to end `leading`, the title with the subtitle below it
// (together taking the free width), the value (muted, cut with an ellipsis) and `trailing`.
// Texts are English and shown through the app's text label. The whole row reports taps through
// tapped() while `tappable`, and is then a stop of the Tab chain that Return, Enter or Space
// taps; otherwise it does not react at all.
Item {
    id: root

    property string title
    property string subtitle
    property string value
    property Item leading: null
    property Item trailing: null
    // The title in the error colour, for rows that remove or end something.
    property bool destructive: false
    property bool tappable: false

    signal tapped()

    implicitWidth: content.implicitWidth + 2 * Theme.components.settingsRowPadding
    implicitHeight: Math.max(WindowChrome.roomy ? Theme.components.settingsRowRoomyHeight
                                                : Theme.components.settingsRowHeight,
                             content.implicitHeight + Theme.components.settingsRowPadding)
    LayoutMirroring.enabled: L.L10n.rightToLeft
    LayoutMirroring.childrenInherit: true
    Accessible.role: root.tappable ? Accessible.Button : Accessible.ListItem
    Accessible.name: titleLabel.shown
    Accessible.onPressAction: if (root.tappable) root.tapped()
    activeFocusOnTab: root.tappable
    Keys.onReturnPressed: root.tapped()
    Keys.onEnterPressed: root.tapped()
    Keys.onSpacePressed: root.tapped()

    function place(item, slot) {
        if (!item) return;
        item.parent = slot;
        item.anchors.centerIn = slot;
    }
    onLeadingChanged: place(root.leading, leadingSlot)
    onTrailingChanged: place(root.trailing, trailingSlot)
    Component.onCompleted: {
        place(root.leading, leadingSlot);
        place(root.trailing, trailingSlot);
    }

    MouseArea {
        id: tapArea
        anchors.fill: parent
        enabled: root.tappable
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tapped()
    }

    // Kept inside the card's rounded corners.
    Rectangle {
        anchors.fill: parent
        anchors.margins: Theme.sizes.gapTiny
        radius: Theme.components.menuItemRadius
        visible: tapArea.containsMouse || tapArea.pressed || root.activeFocus
        color: Theme.colors.secondaryContainer
        FocusRing { shown: root.activeFocus }
    }

    RowLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Theme.components.settingsRowPadding
        anchors.rightMargin: Theme.components.settingsRowPadding
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.sizes.gapMedium

        Item {
            id: leadingSlot
            visible: root.leading !== null
            implicitWidth: root.leading ? root.leading.width : 0
            implicitHeight: root.leading ? root.leading.height : 0
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.sizes.gapLine
            L.Text {
                id: titleLabel
                objectName: "rowTitle"
                Layout.fillWidth: true
                label: root.title
                font: Theme.listTitle.font
                color: root.destructive ? Theme.colors.error : Theme.listTitle.color
                elide: Text.ElideRight
            }
            L.Text {
                objectName: "rowSubtitle"
                Layout.fillWidth: true
                visible: root.subtitle.length > 0
                label: root.subtitle
                font: Theme.listSubtitle.font
                color: Theme.listSubtitle.color
                wrapMode: Text.Wrap
            }
        }

        L.Text {
            objectName: "rowValue"
            visible: root.value.length > 0
            Layout.maximumWidth: Theme.components.settingsValueMaxWidth
            label: root.value
            font: Theme.bodyMedium.font
            color: Theme.colors.onSurfaceVariant
            horizontalAlignment: Text.AlignRight
            elide: Text.ElideRight
        }

        Item {
            id: trailingSlot
            visible: root.trailing !== null
            implicitWidth: root.trailing ? root.trailing.width : 0
            implicitHeight: root.trailing ? root.trailing.height : 0
        }
    }
}
