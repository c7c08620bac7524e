import QtQuick
import Tavu.Widgets

// The root view. The screens of the app replace this placeholder as they are built.
Rectangle {
    id: root
    color: "#F5F6FA"

    TitleBarSpacer {
        id: titleBar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 40
        buttons: true
    }

    AnimatedTavuMark {
        id: mark
        anchors.centerIn: parent
        size: 56
    }

    Text {
        anchors.top: mark.bottom
        anchors.topMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        text: "Tavu"
        textFormat: Text.PlainText
        font.pixelSize: 28
        color: "#1B1C22"
    }
}
