pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as C
import QtQuick.Templates as T
import Tavu.CallUi
import Tavu.Chat
import Tavu.L10n as L
import Tavu.Theme
import Tavu.Widgets

// The sheet of colleagues to start a conversation with, from the bottom edge of the window at
// most 70 % of its height: "Start" (once someone is ticked) starts it with those ticked.
C.Popup {
    id: root
    objectName: "peoplePicker"

    parent: T.Overlay.overlay
    modal: true
    focus: true
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    width: parent ? Math.min(parent.width, Theme.sizes.profileSheetWidth) : 0
    height: Math.min(content.implicitHeight + topPadding + bottomPadding, parent ? parent.height * 0.7 : 0)
    padding: WindowChrome.gutter

    onAboutToShow: picker.reset()

    PeoplePickerModel { id: picker }

    background: Rectangle {
        radius: Theme.sizes.radiusSheet
        color: Theme.colors.surfaceContainerLow
    }

    contentItem: Column {
        id: content
        LayoutMirroring.enabled: L.L10n.rightToLeft
        LayoutMirroring.childrenInherit: true
        spacing: Theme.sizes.gapSmall
        Item {
            width: parent.width
            height: Math.max(title.implicitHeight, start.implicitHeight)
            L.Text {
                id: title
                anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                label: "New chat"
                font: Theme.titleMedium.font
                color: Theme.colors.onSurface
            }
            ChatTextButton {
                id: start
                objectName: "pickerStart"
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                visible: picker.chosenCount > 0
                filled: true
                label: "Start"
                onClicked: {
                    picker.start()
                    root.close()
                }
            }
        }
        L.Text {
            visible: people.count === 0
            width: parent.width
            label: "You already have a chat with everyone."
            font: Theme.bodyMedium.font
            color: Theme.colors.onSurfaceVariant
            wrapMode: Text.Wrap
        }
        ListView {
            id: people
            objectName: "pickerPeople"
            width: parent.width
            height: Math.min(contentHeight, (root.parent ? root.parent.height * 0.7 : 0) - title.height - 3 * Theme.sizes.gap)
            clip: true
            model: picker.people
            delegate: C.AbstractButton {
                id: row
                required property string username
                required property string displayName
                required property int avatarVersion
                required property bool chosen
                width: ListView.view.width
                height: Theme.sizes.chatPickerRowHeight
                checkable: true
                checked: row.chosen
                Accessible.role: Accessible.CheckBox
                Accessible.name: row.displayName
                Accessible.checkable: true
                Accessible.checked: row.chosen
                Accessible.onPressAction: picker.toggle(row.username)
                onClicked: picker.toggle(row.username)
                background: Rectangle { color: row.hovered ? Theme.colors.surfaceContainerHigh : "transparent"; radius: Theme.sizes.radiusSmall }
                contentItem: Item {
                    Rectangle {
                        id: box
                        anchors { left: parent.left; leftMargin: Theme.sizes.gapSmall; verticalCenter: parent.verticalCenter }
                        width: Theme.sizes.radio
                        height: Theme.sizes.radio
                        radius: Theme.sizes.gapTiny
                        color: row.chosen ? Theme.colors.primary : "transparent"
                        border.width: row.chosen ? 0 : 2
                        border.color: Theme.colors.outline
                        TintedSvg {
                            anchors.centerIn: parent
                            visible: row.chosen
                            width: Theme.sizes.iconSmall
                            height: Theme.sizes.iconSmall
                            source: UiEnvironment.assetUrl("icons/check.svg")
                            color: Theme.colors.onPrimary
                        }
                    }
                    L.Text {
                        anchors { left: box.right; leftMargin: Theme.sizes.gapMedium; right: avatar.left; rightMargin: Theme.sizes.gapSmall
                                  verticalCenter: parent.verticalCenter }
                        verbatim: true
                        label: row.displayName
                        font: Theme.listTitle.font
                        color: Theme.colors.onSurface
                        elide: Text.ElideRight
                    }
                    PersonAvatar {
                        id: avatar
                        anchors { right: parent.right; rightMargin: Theme.sizes.gapSmall; verticalCenter: parent.verticalCenter }
                        size: Theme.sizes.avatar
                        name: row.displayName
                        username: row.username
                        avatarVersion: row.avatarVersion
                    }
                }
            }
        }
    }
}
