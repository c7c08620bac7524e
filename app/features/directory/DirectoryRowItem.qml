import QtQuick
import Tavu.CallUi
import Tavu.L10n as L
import Tavu.Theme
import Tavu.Widgets

// One colleague of the directory: the avatar (with the presence dot while the directory is live),
// the name over "Ext. …" and the presence line, and a round call button. A click on the row or on
// the button calls the colleague.
Rectangle {
    id: root
    required property string extension
    required property string username
    required property string displayName
    required property int avatarVersion
    required property string presence
    required property string subtitle
    signal callRequested()

    height: Theme.sizes.directoryRowHeight
    color: area.containsMouse ? Theme.colors.surfaceContainerHigh : "transparent"
    LayoutMirroring.enabled: L.L10n.rightToLeft
    LayoutMirroring.childrenInherit: true
    Accessible.role: Accessible.ListItem
    Accessible.name: root.displayName + ", " + root.subtitle
    Accessible.onPressAction: root.callRequested()

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.callRequested()
    }
    PersonAvatar {
        id: avatar
        anchors { left: parent.left; leftMargin: WindowChrome.gutter; verticalCenter: parent.verticalCenter }
        size: Theme.sizes.avatar
        name: root.displayName
        username: root.username
        avatarVersion: root.avatarVersion
        extension: root.extension
        presence: root.presence
    }
    Column {
        anchors { left: avatar.right; leftMargin: Theme.sizes.gapMedium; right: callButton.left
                  rightMargin: Theme.sizes.gapSmall; verticalCenter: parent.verticalCenter }
        spacing: Theme.sizes.gapLine
        L.Text {
            width: parent.width
            verbatim: true
            label: root.displayName
            // The start of the row in either writing direction, whatever script the name is in.
            horizontalAlignment: Text.AlignLeft
            font: Theme.listTitle.font
            color: Theme.colors.onSurface
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        L.Text {
            objectName: "colleagueSubtitle"
            width: parent.width
            verbatim: true
            label: root.subtitle
            horizontalAlignment: Text.AlignLeft
            font: Theme.listSubtitle.font
            color: Theme.colors.onSurfaceVariant
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
    CallButton {
        id: callButton
        anchors { right: parent.right; rightMargin: WindowChrome.gutter; verticalCenter: parent.verticalCenter }
        diameter: Theme.sizes.iconButtonSize
        color: Theme.components.callAnswer
        tooltip: "Call " + root.displayName
        pressAction: function() { root.callRequested(); }
    }
}
