pragma ComponentBehavior: Bound
import QtQuick
import Tavu.Theme
import Tavu.Widgets

// The overlay that shows the toasts: a pill at the bottom centre that lets clicks through.
Item {
    id: root
    property color accent: Theme.colors.primary
    property color errorColor: Theme.colors.error
    property color pill: Theme.components.toastBackground
    property color textColor: Theme.components.toastText
    readonly property var sizes: Theme.sizes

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

            readonly property real rest: root.height - height - root.sizes.gapHuge
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(row.implicitWidth + root.sizes.gapHuge, root.width - root.sizes.margin)
            height: row.implicitHeight + 2 * root.sizes.gapRow
            radius: height / 2
            color: root.pill
            opacity: 0
            y: rest + (UiEnvironment.reducedMotion ? 0 : root.sizes.gap)
            Accessible.role: Accessible.AlertMessage
            Accessible.name: toast.message

            Row {
                id: row
                anchors.centerIn: parent
                spacing: root.sizes.gapRow
                Rectangle {
                    width: root.sizes.iconSmall; height: width; radius: width / 2
                    anchors.verticalCenter: parent.verticalCenter
                    color: toast.error ? root.errorColor : root.accent
                    Text {
                        anchors.centerIn: parent
                        text: toast.error ? "!" : "✓"
                        color: root.textColor
                        font.pixelSize: Theme.labelSmall.size
                        font.bold: true
                    }
                }
                Text {
                    width: Math.min(implicitWidth, root.width - 3 * root.sizes.gapSection)
                    text: toast.message
                    textFormat: Text.PlainText
                    color: root.textColor
                    font.pixelSize: Theme.bodyMedium.size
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
                        to: toast.rest + (UiEnvironment.reducedMotion ? 0 : root.sizes.gap)
                    }
                }
                ScriptAction { script: Toasts.remove(toast.toastId) }
            }
        }
    }
}
