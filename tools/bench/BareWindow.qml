import QtQuick

// One filled rectangle and one line of text: what every Qt Quick window draws at the least.
Rectangle {
    color: "#f6f6f8"
    Text {
        anchors.centerIn: parent
        text: "Bare window"
        font.pixelSize: 20
    }
}
