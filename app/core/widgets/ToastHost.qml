import QtQuick
import Tavu.Widgets

// The overlay that shows the toasts: a pill at the bottom centre that lets clicks through.
Item {
    id: root
    property color accent: "#4F46E5"
    property color errorColor: "#D23B3B"
    property color pill: "#22242C"
    property color textColor: "#FFFFFF"

    anchors.fill: parent
    z: 1000
    Component.onCompleted: Toasts.attachHost()
    Component.onDestruction: Toasts.detachHost()

    Repeater {
        model: Toasts
        delegate: Rectangle {
            id: toast
            required property int toastId
            required property string message
            required property bool error
            required property bool leaving

            readonly property real rest: root.height - height - 32
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(row.implicitWidth + 32, root.width - 48)
            height: row.implicitHeight + 20
            radius: height / 2
            color: root.pill
            opacity: 0
            y: rest + (UiEnvironment.reducedMotion ? 0 : 16)
            Accessible.role: Accessible.AlertMessage
            Accessible.name: message

            Row {
                id: row
                anchors.centerIn: parent
                spacing: 10
                Rectangle {
                    width: 16; height: 16; radius: 8
                    anchors.verticalCenter: parent.verticalCenter
                    color: toast.error ? root.errorColor : root.accent
                    Text {
                        anchors.centerIn: parent
                        text: toast.error ? "!" : "✓"
                        color: "#FFFFFF"
                        font.pixelSize: 11
                        font.bold: true
                    }
                }
                Text {
                    width: Math.min(implicitWidth, root.width - 120)
                    text: toast.message
                    textFormat: Text.PlainText
                    color: root.textColor
                    font.pixelSize: 14
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }

            Component.onCompleted: enter.start()
            onLeavingChanged: if (leaving) { enter.stop(); exit.start(); }

            ParallelAnimation {
                id: enter
                NumberAnimation { target: toast; property: "opacity"; to: 1; duration: 180; easing.type: Easing.OutCubic }
                NumberAnimation { target: toast; property: "y"; to: toast.rest; duration: 180; easing.type: Easing.OutCubic }
            }
            SequentialAnimation {
                id: exit
                ParallelAnimation {
                    NumberAnimation { target: toast; property: "opacity"; to: 0; duration: 160; easing.type: Easing.InCubic }
                    NumberAnimation {
                        target: toast; property: "y"; duration: 160; easing.type: Easing.InCubic
                        to: toast.rest + (UiEnvironment.reducedMotion ? 0 : 16)
                    }
                }
                ScriptAction { script: Toasts.remove(toast.toastId) }
            }
        }
    }
}
