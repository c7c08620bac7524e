pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as C
import QtQuick.Templates as T
import Tavu.CallUi
import Tavu.L10n as L
import Tavu.Recents
import Tavu.Theme
import Tavu.Widgets

// The details of one call: who, which way, when and how long, the call ID to copy, call back,
// and "Play recording" for a recorded call. show(details) opens it with RecentsModel.details.
C.Popup {
    id: root
    objectName: "callDetails"
    property RecentsModel history: null
    property var call: ({})
    signal playRecording(string recordId, string name)

    function show(details) {
        root.call = details;
        root.open();
    }

    parent: T.Overlay.overlay
    modal: true
    focus: true
    anchors.centerIn: parent
    width: Math.min(Theme.sizes.callDetailsWidth, parent ? parent.width - 2 * Theme.sizes.gap : 0)
    padding: Theme.sizes.gapLarge
    background: Rectangle {
        radius: Theme.sizes.radiusSheet
        color: Theme.colors.surfaceContainerLow
    }

    component Fact: Item {
        id: fact
        property string label
        property string value
        width: parent.width
        height: Math.max(factLabel.implicitHeight, factValue.implicitHeight)
        L.Text {
            id: factLabel
            anchors.left: parent.left
            label: fact.label
            font: Theme.bodyMedium.font
            color: Theme.colors.onSurfaceVariant
        }
        L.Text {
            id: factValue
            anchors.right: parent.right
            label: fact.value
            font: Theme.bodyMedium.font
            color: Theme.colors.onSurface
        }
    }

    // On the content: a popup is no item, so it takes neither mirroring nor an accessible role.
    contentItem: Column {
        spacing: Theme.sizes.gapMedium
        LayoutMirroring.enabled: L.L10n.rightToLeft
        LayoutMirroring.childrenInherit: true
        Accessible.role: Accessible.Dialog
        Accessible.name: root.call.name || ""
        Row {
            width: parent.width
            spacing: Theme.sizes.gapMedium
            PersonAvatar {
                id: avatar
                anchors.verticalCenter: parent.verticalCenter
                size: Theme.sizes.avatar
                name: root.call.name || ""
                extension: root.call.number || ""
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - avatar.width - copyNumber.width - 2 * parent.spacing
                L.Text {
                    width: parent.width
                    label: root.call.name || ""
                    font: Theme.titleMedium.font
                    color: root.call.missed ? Theme.colors.error : Theme.colors.onSurface
                    elide: Text.ElideRight
                }
                L.Text {
                    width: parent.width
                    visible: root.call.named === true
                    label: root.call.number || ""
                    font: Theme.bodyMedium.font
                    color: Theme.colors.onSurfaceVariant
                    elide: Text.ElideRight
                }
            }
            RoundIconButton {
                id: copyNumber
                anchors.verticalCenter: parent.verticalCenter
                glyph: "icons/copy.svg"
                tip: "Copy number"
                onClicked: root.history.copyNumber(root.call.number)
            }
        }
        Fact { label: "Direction"; value: root.call.direction || "" }
        Fact { label: "When"; value: root.call.when || "" }
        Fact { visible: (root.call.duration || "").length > 0; label: "Duration"; value: root.call.duration || "" }
        Item {
            width: parent.width
            height: callIdRow.implicitHeight
            L.Text {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                label: "Call ID"
                font: Theme.bodyMedium.font
                color: Theme.colors.onSurfaceVariant
            }
            C.AbstractButton {
                id: callIdRow
                objectName: "callId"
                anchors.right: parent.right
                implicitWidth: idRow.implicitWidth
                implicitHeight: idRow.implicitHeight
                hoverEnabled: true
                Accessible.role: Accessible.Button
                Accessible.name: root.call.callId || ""
                onClicked: root.history.copyCallId(root.call.callId)
                Accessible.onPressAction: root.history.copyCallId(root.call.callId)
                contentItem: Row {
                    id: idRow
                    LayoutMirroring.enabled: false
                    LayoutMirroring.childrenInherit: true
                    spacing: Theme.sizes.gapTiny
                    L.Text {
                        anchors.verticalCenter: parent.verticalCenter
                        verbatim: true
                        label: root.call.callId || ""
                        font: Theme.bodyMedium.font
                        color: callIdRow.hovered ? Theme.colors.primary : Theme.colors.onSurface
                    }
                    TintedSvg {
                        anchors.verticalCenter: parent.verticalCenter
                        width: Theme.sizes.iconSmall
                        height: width
                        source: UiEnvironment.assetUrl("icons/copy.svg")
                        color: Theme.colors.onSurfaceVariant
                    }
                }
            }
        }
        C.Button {
            id: callBack
            objectName: "detailsCallBack"
            width: parent.width
            height: Theme.sizes.secondaryButtonHeight
            Accessible.name: L.L10n.tr("Call back", L.L10n.revision)
            onClicked: callBack.callBack()
            Accessible.onPressAction: callBack.callBack()
            function callBack() {
                const id = root.call.recordId;
                root.close();
                root.history.callBack(id);
            }
            background: Rectangle {
                radius: height / 2
                color: callBack.hovered ? Qt.darker(Theme.colors.primary, 1.1) : Theme.colors.primary
            }
            contentItem: Row {
                spacing: Theme.sizes.gapSmall
                anchors.centerIn: parent
                TintedSvg {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Theme.sizes.icon
                    height: width
                    source: UiEnvironment.assetUrl("icons/call.svg")
                    color: Theme.colors.onPrimary
                }
                L.Text {
                    anchors.verticalCenter: parent.verticalCenter
                    label: "Call back"
                    font: Theme.labelLarge.font
                    color: Theme.colors.onPrimary
                }
            }
        }
        C.Button {
            id: play
            objectName: "playRecording"
            visible: root.call.hasRecordings === true
            width: parent.width
            height: Theme.sizes.secondaryButtonHeight
            Accessible.name: L.L10n.tr("Play recording", L.L10n.revision)
            onClicked: play.play()
            Accessible.onPressAction: play.play()
            function play() {
                const id = root.call.recordId, name = root.call.name;
                root.close();
                root.playRecording(id, name);
            }
            background: Rectangle {
                radius: height / 2
                color: play.hovered ? Theme.colors.surfaceContainerHigh : "transparent"
                border.width: 1
                border.color: Theme.colors.outline
            }
            contentItem: Row {
                spacing: Theme.sizes.gapSmall
                anchors.centerIn: parent
                TintedSvg {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Theme.sizes.icon
                    height: width
                    source: UiEnvironment.assetUrl("icons/play.svg")
                    color: Theme.colors.primary
                }
                L.Text {
                    anchors.verticalCenter: parent.verticalCenter
                    label: "Play recording"
                    font: Theme.labelLarge.font
                    color: Theme.colors.primary
                }
            }
        }
    }
}
