import QtQuick
import Tavu.CallUi
import Tavu.Theme
import Tavu.Widgets

// A person as a circle: the photo when there is one and it loads, else the initials or, for a
// number, a person icon, in the colour of the name; the presence dot at the bottom-right corner,
// 1 px outside the circle.
Item {
    id: root

    property string name
    property string username
    property int avatarVersion: 0
    property real size: Theme.sizes.avatar
    // A presence name ("available", "busy", ...); empty for none.
    property string presence
    property string extension

    readonly property bool photoShown: photo.status === Image.Ready

    width: size
    height: size
    Accessible.role: Accessible.Graphic
    Accessible.name: root.name

    PersonAvatarModel {
        id: avatar
        name: root.name
        username: root.username
        avatarVersion: root.avatarVersion
        extension: root.extension
        presence: root.presence
    }

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: avatar.backdrop
    }

    TintedSvg {
        objectName: "avatarIcon"
        visible: !root.photoShown && avatar.showsIcon
        width: root.size * 0.5
        height: width
        anchors.centerIn: parent
        source: UiEnvironment.assetUrl("icons/person.svg")
        color: avatar.tint
    }

    Text {
        objectName: "avatarInitials"
        visible: !root.photoShown && !avatar.showsIcon
        anchors.centerIn: parent
        text: avatar.initials
        textFormat: Text.PlainText
        color: avatar.tint
        font.family: Theme.labelLarge.font.family
        font.weight: Font.Bold
        font.pixelSize: Math.max(1, root.size * 0.36)
    }

    // Already cut to the circle by the image provider.
    Image {
        id: photo
        objectName: "avatarPhoto"
        anchors.fill: parent
        visible: root.photoShown
        source: avatar.photoSource
        sourceSize: Qt.size(root.size * 2, root.size * 2)
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
    }

    Rectangle {
        objectName: "presenceDot"
        visible: avatar.dotShown
        width: root.size * 0.3
        height: width
        radius: width / 2
        x: root.size + 1 - width
        y: root.size + 1 - height
        color: avatar.dotColor
        border.width: Theme.sizes.ringWidth
        border.color: Theme.colors.surface
    }
}
