pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as C
import Tavu.CallUi
import Tavu.L10n as L
import Tavu.Shell
import Tavu.Theme
import Tavu.Widgets

// The call banner: the window's one screen while the desktop shell is in banner mode. One row
// that moves the window when dragged: the caller, the status line, the name and number, then
// Decline and Answer for an incoming call that rings, else Mute, Hold, Open Tavu and Hang up.
// Without a call the page is empty. Once the call has ended a click or Escape dismisses it. No
// tooltips here: a control's label is its accessible name. IncomingBannerModel decides the rest.
Rectangle {
    id: root
    objectName: "incomingBanner"

    color: Theme.colors.surfaceContainerHigh

    IncomingBannerModel { id: banner }

    // A compact round icon toggle: drawn filled while on, faded without an action.
    component Small: C.AbstractButton {
        id: small

        property string iconName
        property string label
        property bool isOn
        property var pressAction: null

        enabled: small.pressAction !== null && small.pressAction !== undefined
        implicitWidth: Theme.sizes.bannerToggle
        implicitHeight: Theme.sizes.bannerToggle
        focusPolicy: Qt.TabFocus
        Accessible.name: L.L10n.tr(small.label, L.L10n.revision)
        Accessible.checkable: true
        Accessible.checked: small.isOn
        onClicked: if (small.enabled) small.pressAction()
        // A screen reader's press: this Qt's buttons would not click on it by themselves.
        Accessible.onPressAction: if (small.enabled) small.pressAction()

        opacity: small.enabled ? 1 : 0.38
        background: Rectangle {
            radius: width / 2
            color: small.isOn ? Theme.colors.onSurface : "transparent"
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: small.isOn ? Theme.colors.surface : Theme.colors.onSurface
                opacity: small.pressed ? 0.16 : small.hovered ? 0.08 : 0
            }
        }
        contentItem: Item {
            TintedSvg {
                anchors.centerIn: parent
                width: Theme.sizes.icon
                height: width
                source: UiEnvironment.assetUrl("icons/" + small.iconName + ".svg")
                color: small.isOn ? Theme.colors.surface : Theme.colors.onSurface
            }
        }
    }

    DismissWhenEnded {
        anchors.fill: parent
        ended: banner.ended
        dismissAction: () => banner.dismiss()

        WindowDragArea {
            anchors.fill: parent

            Row {
                id: row
                objectName: "bannerRow"
                readonly property CallViewModel call: banner.call

                visible: banner.inCall && row.call !== null
                anchors.fill: parent
                anchors.leftMargin: Theme.sizes.gapMedium
                anchors.rightMargin: Theme.sizes.gapMedium
                spacing: Theme.sizes.gapMedium

                PersonAvatar {
                    id: avatar
                    anchors.verticalCenter: parent.verticalCenter
                    size: Theme.sizes.avatar
                    name: row.call ? row.call.name : ""
                    extension: row.call ? row.call.remoteNumber : ""
                }

                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: row.width - avatar.width - controls.width - 2 * row.spacing

                    L.Text {
                        objectName: "bannerStatus"
                        width: parent.width
                        horizontalAlignment: Text.AlignLeft
                        verbatim: true
                        label: row.call ? row.call.statusLine : ""
                        elide: Text.ElideRight
                        color: banner.ringing ? Theme.components.callRinging : Theme.colors.primary
                        font.family: Theme.labelMedium.family
                        font.pixelSize: Theme.labelMedium.size
                        font.weight: Theme.labelMedium.weight
                    }
                    L.Text {
                        objectName: "bannerName"
                        width: parent.width
                        horizontalAlignment: Text.AlignLeft
                        label: row.call ? row.call.name : ""
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        color: Theme.colors.onSurface
                        font.family: Theme.titleSmall.family
                        font.pixelSize: Theme.titleSmall.size
                        font.weight: Theme.titleSmall.weight
                    }
                    L.Text {
                        objectName: "bannerNumber"
                        width: parent.width
                        horizontalAlignment: Text.AlignLeft
                        visible: row.call !== null && row.call.numberShown
                        label: row.call ? row.call.remoteNumber : ""
                        elide: Text.ElideRight
                        color: Theme.colors.onSurfaceVariant
                        font.family: Theme.bodySmall.family
                        font.pixelSize: Theme.bodySmall.size
                    }
                }

                Item {
                    id: controls
                    anchors.verticalCenter: parent.verticalCenter
                    width: answering.visible ? answering.width : inCall.width
                    height: Theme.sizes.bannerButton

                    // An incoming call that rings: Decline, then Answer.
                    Row {
                        id: answering
                        objectName: "bannerAnswering"
                        visible: row.call !== null && row.call.controls === CallViewModel.AnswerDecline
                        spacing: Theme.sizes.gapSmall

                        CallButton {
                            objectName: "bannerDecline"
                            diameter: Theme.sizes.bannerButton
                            color: Theme.components.callHangUp
                            iconName: "call-end"
                            tooltip: "Decline"
                            tooltipShown: false
                            pressAction: () => row.call.hangup()
                        }
                        CallButton {
                            objectName: "bannerAnswer"
                            diameter: Theme.sizes.bannerButton
                            color: Theme.components.callAnswer
                            iconName: "call"
                            tooltip: "Answer"
                            tooltipShown: false
                            pressAction: () => row.call.answer()
                        }
                    }

                    // Every other call: three small toggles and Hang up, each enabled by the call's phase.
                    Row {
                        id: inCall
                        objectName: "bannerInCall"
                        visible: !answering.visible
                        spacing: Theme.sizes.gapTiny

                        Small {
                            objectName: "bannerMute"
                            anchors.verticalCenter: parent.verticalCenter
                            iconName: row.call ? row.call.muteIcon : "mic"
                            label: row.call ? row.call.muteLabel : ""
                            isOn: row.call !== null && row.call.muted
                            pressAction: row.call && row.call.togglesEnabled ? () => row.call.toggleMute() : null
                        }
                        Small {
                            objectName: "bannerHold"
                            anchors.verticalCenter: parent.verticalCenter
                            iconName: row.call ? row.call.holdIcon : "pause"
                            label: row.call ? row.call.holdLabel : ""
                            isOn: row.call !== null && row.call.held
                            pressAction: row.call && row.call.togglesEnabled ? () => row.call.toggleHold() : null
                        }
                        Small {
                            objectName: "bannerOpen"
                            anchors.verticalCenter: parent.verticalCenter
                            iconName: "expand"
                            label: "Open Tavu"
                            pressAction: banner.openEnabled ? () => banner.openTavu() : null
                        }
                        CallButton {
                            objectName: "bannerHangUp"
                            anchors.verticalCenter: parent.verticalCenter
                            diameter: Theme.sizes.bannerButton
                            color: Theme.components.callHangUp
                            iconName: "call-end"
                            tooltip: "Hang up"
                            tooltipShown: false
                            pressAction: row.call && row.call.hangupEnabled ? () => row.call.hangup() : null
                        }
                    }
                }
            }
        }
    }
}
