pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as C
import QtQuick.Templates as T
import Tavu.CallUi
import Tavu.L10n as L
import Tavu.Profile
import Tavu.Theme
import Tavu.Widgets

// The profile sheet as a dialog over the window, at most Theme.sizes.profileSheetWidth wide: the
// photo control, the display name and the organisation, the name field with its save button, and
// the own lines with their registration. It opens whenever the profile is asked for (showProfile).
C.Popup {
    id: root

    parent: T.Overlay.overlay
    modal: true
    focus: true
    anchors.centerIn: parent
    width: Math.min(Theme.sizes.profileSheetWidth, parent ? parent.width - 2 * Theme.sizes.gap : 0)
    height: Math.min(content.implicitHeight + topPadding + bottomPadding, parent ? parent.height - 2 * Theme.sizes.gap : 0)
    padding: Theme.sizes.gapLarge

    onOpened: profile.opened()
    onClosed: profile.closed()

    ProfileSheetModel {
        id: profile
        onOpenRequested: root.open()
        onNameChanged: if (nameField.text !== profile.name) nameField.text = profile.name
    }

    background: Rectangle {
        radius: Theme.sizes.radiusSheet
        color: Theme.colors.surfaceContainerLow
    }

    component Badge: Rectangle {
        property alias icon: badgeIcon.source
        property alias ink: badgeIcon.color
        width: Theme.sizes.profileBadge
        height: width
        radius: width / 2
        border.width: Theme.sizes.ringWidth
        border.color: Theme.colors.surfaceContainerLow
        TintedSvg {
            id: badgeIcon
            anchors.centerIn: parent
            width: Theme.sizes.iconSmall; height: width
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: content.implicitHeight
        Accessible.role: Accessible.Dialog
        Accessible.name: L.L10n.tr("Profile", L.L10n.revision)
        // On the content: a popup is no item, so it takes no mirroring of its own.
        LayoutMirroring.enabled: L.L10n.rightToLeft
        LayoutMirroring.childrenInherit: true
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: content
            width: parent.width
            visible: profile.hasProfile
            spacing: Theme.sizes.gapMedium

            Item {
                id: avatarButton
                objectName: "avatarButton"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Theme.sizes.profileAvatar
                height: width
                Accessible.role: Accessible.Button
                Accessible.name: L.L10n.tr(profile.hasPhoto ? "Change photo" : "Add photo", L.L10n.revision)
                Accessible.onPressAction: profile.changePhoto()
                C.ToolTip.visible: photoArea.containsMouse
                C.ToolTip.text: avatarButton.Accessible.name
                activeFocusOnTab: true
                Keys.onReturnPressed: profile.changePhoto()
                Keys.onEnterPressed: profile.changePhoto()
                Keys.onSpacePressed: profile.changePhoto()

                PersonAvatar {
                    anchors.fill: parent
                    size: Theme.sizes.profileAvatar
                    name: profile.displayName
                    username: profile.username
                    avatarVersion: profile.avatarVersion
                }
                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: Theme.components.photoScrim
                    opacity: profile.busy || photoArea.containsMouse || avatarButton.activeFocus ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: 200 } }
                    AnimatedTavuMark {
                        anchors.centerIn: parent
                        visible: profile.busy
                        size: parent.width / 2
                        dark: true
                    }
                    TintedSvg {
                        anchors.centerIn: parent
                        visible: !profile.busy
                        width: Theme.sizes.icon; height: width
                        source: UiEnvironment.assetUrl("icons/camera.svg")
                        color: Theme.components.photoInk
                    }
                }
                MouseArea {
                    id: photoArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: profile.changePhoto()
                }
                FocusRing {
                    shown: avatarButton.activeFocus
                    radius: width / 2
                }
                Badge {
                    visible: !profile.hasPhoto
                    anchors { right: parent.right; bottom: parent.bottom }
                    color: Theme.colors.primary
                    icon: UiEnvironment.assetUrl("icons/add-photo.svg")
                    ink: Theme.colors.onPrimary
                }
                Badge {
                    objectName: "removePhoto"
                    visible: profile.hasPhoto
                    anchors { right: parent.right; top: parent.top }
                    color: Theme.components.photoRemove
                    icon: UiEnvironment.assetUrl("icons/close.svg")
                    ink: Theme.components.photoInk
                    Accessible.role: Accessible.Button
                    Accessible.name: L.L10n.tr("Remove photo", L.L10n.revision)
                    Accessible.onPressAction: profile.removePhoto()
                    C.ToolTip.visible: removeArea.containsMouse
                    C.ToolTip.text: Accessible.name
                    activeFocusOnTab: visible
                    Keys.onReturnPressed: profile.removePhoto()
                    Keys.onEnterPressed: profile.removePhoto()
                    Keys.onSpacePressed: profile.removePhoto()
                    FocusRing { shown: parent.activeFocus }
                    MouseArea {
                        id: removeArea
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        enabled: !profile.busy
                        onClicked: profile.removePhoto()
                    }
                }
            }

            L.Text {
                objectName: "profileName"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                label: profile.displayName
                verbatim: true
                font: Theme.titleLarge.font
                color: Theme.colors.onSurface
                elide: Text.ElideRight
            }
            L.Text {
                width: parent.width
                visible: profile.tenantName.length > 0
                horizontalAlignment: Text.AlignHCenter
                label: profile.tenantName
                verbatim: true
                font: Theme.bodySmall.font
                color: Theme.colors.onSurfaceVariant
                elide: Text.ElideRight
            }

            Column {
                width: parent.width
                spacing: Theme.sizes.gapTiny
                L.Text {
                    label: "Name"
                    // The field below carries this name for a screen reader.
                    Accessible.ignored: true
                    font: Theme.labelLarge.font
                    color: Theme.colors.onSurfaceVariant
                }
                C.TextField {
                    id: nameField
                    objectName: "nameField"
                    width: parent.width
                    height: Theme.sizes.fieldHeight
                    text: profile.name
                    enabled: profile.hasProfile
                    color: Theme.colors.onSurface
                    selectionColor: Theme.colors.primary
                    selectedTextColor: Theme.colors.onPrimary
                    font.pixelSize: Theme.sizes.inputText
                    leftPadding: Theme.sizes.fieldPadding + Theme.sizes.icon + Theme.sizes.gapSmall
                    rightPadding: Theme.sizes.fieldPadding + (saveButton.visible ? saveButton.width + Theme.sizes.gapSmall : 0)
                    EnterKey.type: Qt.EnterKeyDone
                    Accessible.name: L.L10n.tr("Name", L.L10n.revision)
                    onTextEdited: profile.name = nameField.text
                    onAccepted: profile.saveName()
                    background: Rectangle {
                        radius: Theme.components.radius
                        color: Theme.colors.surfaceContainerHigh
                        border.width: nameField.activeFocus ? 2 : 1
                        border.color: nameField.activeFocus ? Theme.colors.primary : Theme.colors.outlineVariant
                    }
                    TintedSvg {
                        anchors { left: parent.left; leftMargin: Theme.sizes.fieldPadding; verticalCenter: parent.verticalCenter }
                        width: Theme.sizes.icon; height: width
                        source: UiEnvironment.assetUrl("icons/edit.svg")
                        color: Theme.colors.onSurfaceVariant
                    }
                    C.AbstractButton {
                        id: saveButton
                        objectName: "saveName"
                        visible: profile.dirty
                        enabled: !profile.busy
                        anchors { right: parent.right; rightMargin: Theme.sizes.gapTiny; verticalCenter: parent.verticalCenter }
                        width: Theme.sizes.iconButtonSize; height: width
                        Accessible.role: Accessible.Button
                        Accessible.name: L.L10n.tr("Save name", L.L10n.revision)
                        Accessible.onPressAction: profile.saveName()
                        C.ToolTip.visible: hovered
                        C.ToolTip.text: Accessible.name
                        onClicked: profile.saveName()
                        background: Rectangle {
                            radius: width / 2
                            color: saveButton.hovered ? Theme.colors.secondaryContainer : "transparent"
                        }
                        contentItem: TintedSvg {
                            source: UiEnvironment.assetUrl("icons/check.svg")
                            color: Theme.colors.primary
                            opacity: saveButton.enabled ? 1 : 0.4
                        }
                    }
                }
                L.Text {
                    width: parent.width
                    label: "Colleagues see this name when you call."
                    font: Theme.bodySmall.font
                    color: Theme.colors.onSurfaceVariant
                    wrapMode: Text.Wrap
                }
            }

            SettingsSection {
                width: parent.width
                visible: lineRows.count > 0
                title: "Your lines"
                Column {
                    Repeater {
                        id: lineRows
                        model: profile.lines
                        delegate: Column {
                            id: line
                            required property int index
                            required property string label
                            required property string value
                            required property string subtitle
                            required property bool registered
                            width: parent.width
                            Rectangle {
                                visible: line.index > 0
                                x: 1
                                width: parent.width - 2
                                height: 1
                                color: Theme.components.divider
                            }
                            SettingsRow {
                                width: parent.width
                                height: implicitHeight
                                title: line.label
                                subtitle: line.subtitle
                                value: line.value
                                trailing: Rectangle {
                                    width: Theme.sizes.statusDot; height: width; radius: width / 2
                                    color: line.registered ? Theme.components.lineReady : Theme.colors.outline
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
