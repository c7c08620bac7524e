pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as C
import QtQuick.Templates as T
import Tavu.CallUi
import Tavu.Chat
import Tavu.L10n as L
import Tavu.Theme
import Tavu.Widgets

// Who has read an own message, as a sheet from the bottom edge of the window at most 60 % of its
// height: the readers with the time they read it, then the other participants who have not.
C.Popup {
    id: root

    required property ChatScreenModel model

    parent: T.Overlay.overlay
    modal: true
    focus: true
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    width: parent ? Math.min(parent.width, Theme.sizes.profileSheetWidth) : 0
    height: Math.min(content.implicitHeight + topPadding + bottomPadding, parent ? parent.height * 0.6 : 0)
    padding: Theme.sizes.gap

    background: Rectangle {
        radius: Theme.sizes.radiusSheet
        color: Theme.colors.surfaceContainerLow
    }

    component Person: Item {
        id: person
        required property string name
        required property string username
        required property int avatarVersion
        required property date at
        width: ListView.view ? ListView.view.width : 0
        height: Theme.sizes.tileHeight
        PersonAvatar {
            id: avatar
            anchors { left: parent.left; verticalCenter: parent.verticalCenter }
            size: Theme.sizes.avatar
            name: person.name
            username: person.username
            avatarVersion: person.avatarVersion
        }
        L.Text {
            anchors { left: avatar.right; leftMargin: Theme.sizes.gapMedium; right: when.left; rightMargin: Theme.sizes.gapSmall
                      verticalCenter: parent.verticalCenter }
            verbatim: true
            label: person.name
            font: Theme.listTitle.font
            color: Theme.colors.onSurface
            elide: Text.ElideRight
        }
        L.Text {
            id: when
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            visible: !isNaN(person.at.getTime())
            label: visible ? Presentation.formatWhen(person.at, Presentation.revision) : ""
            font: Theme.labelSmall.font
            color: Theme.colors.onSurfaceVariant
        }
    }

    contentItem: Flickable {
        LayoutMirroring.enabled: L.L10n.rightToLeft
        LayoutMirroring.childrenInherit: true
        contentHeight: content.implicitHeight
        clip: true
        Column {
            id: content
            width: parent.width
            spacing: Theme.sizes.gapSmall
            L.Text {
                label: "Seen by"
                font: Theme.titleMedium.font
                color: Theme.colors.onSurface
            }
            L.Text {
                visible: readers.count === 0
                label: "Nobody has seen it yet."
                font: Theme.bodyMedium.font
                color: Theme.colors.onSurfaceVariant
            }
            ListView {
                id: readers
                width: parent.width
                height: contentHeight
                interactive: false
                model: root.model.readers
                delegate: Person {}
            }
            L.Text {
                visible: notSeen.count > 0
                label: "Not seen yet"
                font: Theme.titleSmall.font
                color: Theme.colors.onSurfaceVariant
            }
            ListView {
                id: notSeen
                width: parent.width
                height: contentHeight
                interactive: false
                model: root.model.notSeen
                delegate: Person {}
            }
        }
    }
}
