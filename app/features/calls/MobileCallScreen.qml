pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as C
import Tavu.CallUi
import Tavu.Calls
import Tavu.L10n as L
import Tavu.Theme
import Tavu.Widgets

// The handheld call screen: the caller on top (one row while a panel is open), free space, and the
// lower part: Decline and Answer for a ringing incoming call, nothing once ended, else the round
// controls with Hang up, the keypad or the transfer field. Its own dark look. MobileCallScreenModel
// decides what shows and does every action; this file lays it out and animates it.
Rectangle {
    id: root
    objectName: "mobileCallScreen"

    required property CallViewModel model
    // Below this height the avatar is smaller.
    property real availableHeight: height
    readonly property bool small: root.availableHeight < Theme.sizes.handheldSmallBelow
    readonly property real avatarSize: screen.compact ? Theme.sizes.handheldAvatarCompact
                                     : root.small ? Theme.sizes.handheldAvatarSmall : Theme.sizes.handheldAvatar

    implicitHeight: caller.y + caller.height + lower.height + 2 * Theme.sizes.gapLarge
    color: screen.groundColor

    MobileCallScreenModel {
        id: screen
        call: root.model
    }

    // The avatar with, while ringing and unless motion is reduced, a thin white circle that grows
    // from 1 to 1.35 times its size as it fades, every 1800 ms.
    component Ring: Item {
        id: ring

        required property MobileCallScreenModel vm
        property bool ringing
        property real size
        default property alias content: centre.data

        width: ring.size
        height: ring.size
        readonly property bool running: ring.ringing && !UiEnvironment.reducedMotion

        Rectangle {
            id: circle
            objectName: "ringCircle"
            anchors.centerIn: parent
            width: ring.size
            height: width
            radius: width / 2
            color: "transparent"
            border.width: 1
            border.color: ring.vm.textColor
            visible: ring.running
            opacity: 0
        }
        Item {
            id: centre
            anchors.fill: parent
        }
        ParallelAnimation {
            id: cycle
            loops: Animation.Infinite
            running: ring.running
            onRunningChanged: if (!running) { circle.scale = 1; circle.opacity = 0; }
            NumberAnimation { target: circle; property: "scale"; from: 1; to: 1.35; duration: 1800 }
            NumberAnimation { target: circle; property: "opacity"; from: 0.8; to: 0; duration: 1800 }
        }
    }

    // A round control with its label under it.
    component Control: C.AbstractButton {
        id: control

        required property MobileCallScreenModel vm
        required property string key
        required property string label
        required property string iconName
        required property bool selected
        required property bool usable

        objectName: "control_" + control.key
        enabled: control.usable
        focusPolicy: Qt.TabFocus
        Accessible.role: Accessible.Button
        Accessible.name: L.L10n.tr(control.label, L.L10n.revision)
        Accessible.checkable: true
        Accessible.checked: control.selected
        onClicked: control.vm.pressControl(control.key)
        Accessible.onPressAction: control.vm.pressControl(control.key)

        background: null
        contentItem: Column {
            spacing: Theme.sizes.gapLabel
            opacity: control.enabled ? 1 : 0.38

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Theme.sizes.handheldControl
                height: width
                radius: width / 2
                color: control.selected ? control.vm.textColor : control.vm.controlColor

                TintedSvg {
                    anchors.centerIn: parent
                    width: Theme.components.navIconSize
                    height: width
                    source: UiEnvironment.assetUrl("icons/" + control.iconName + ".svg")
                    color: control.selected ? control.vm.controlIconColor : control.vm.textColor
                }
            }
            L.Text {
                anchors.horizontalCenter: parent.horizontalCenter
                label: control.label
                color: control.vm.textColor
                font.family: Theme.labelMedium.family
                font.pixelSize: Theme.labelMedium.size
                font.weight: Theme.labelMedium.weight
            }
        }
    }

    // A round call button with its label under it when it has one.
    component RoundCallButton: Column {
        id: round

        required property MobileCallScreenModel vm
        property string iconName
        property color buttonColor
        property string label
        property string tooltip
        property var pressAction

        spacing: Theme.sizes.gapLabel
        CallButton {
            objectName: round.objectName + "Button"
            anchors.horizontalCenter: parent.horizontalCenter
            iconName: round.iconName
            color: round.buttonColor
            tooltip: round.tooltip !== "" ? round.tooltip : round.label
            pressAction: round.pressAction
        }
        L.Text {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: round.label !== ""
            label: round.label
            color: round.vm.textColor
            font.family: Theme.labelLarge.family
            font.pixelSize: Theme.labelLarge.size
        }
    }

    component HangUp: RoundCallButton {
        id: hang
        objectName: "hangup"
        iconName: "call-end"
        buttonColor: Theme.components.callHangUp
        tooltip: "Hang up"
        pressAction: () => hang.vm.hangup()
    }

    // A panel's bottom row: empty, Hang up, and a text button back to the controls.
    component BottomRow: Row {
        id: bottom

        required property MobileCallScreenModel vm
        property string backLabel
        width: parent ? parent.width : 0

        Item { width: bottom.width / 3; height: 1 }
        Item {
            width: bottom.width / 3
            height: hangUp.height
            HangUp { id: hangUp; vm: bottom.vm; anchors.horizontalCenter: parent.horizontalCenter }
        }
        Item {
            width: bottom.width / 3
            height: hangUp.height
            C.AbstractButton {
                id: back
                objectName: "backButton"
                anchors.centerIn: parent
                focusPolicy: Qt.TabFocus
                Accessible.name: L.L10n.tr(bottom.backLabel, L.L10n.revision)
                onClicked: bottom.vm.closePanel()
                Accessible.onPressAction: bottom.vm.closePanel()
                background: null
                contentItem: L.Text {
                    label: bottom.backLabel
                    color: bottom.vm.textColor
                    font.family: Theme.labelLarge.family
                    font.pixelSize: Theme.labelLarge.size
                    font.weight: Theme.labelLarge.weight
                }
            }
        }
    }

    // One alternative of the lower part: faded in over 180 ms while it is the chosen one.
    component Part: Column {
        id: part
        required property MobileCallScreenModel vm
        property int kind
        readonly property bool chosen: part.vm.lower === part.kind
        readonly property real shownHeight: part.chosen ? part.implicitHeight : 0
        width: parent ? parent.width : 0
        anchors.bottom: parent ? parent.bottom : undefined
        spacing: Theme.sizes.gapLarge
        opacity: part.chosen ? 1 : 0
        visible: opacity > 0
        enabled: part.chosen
        Behavior on opacity { NumberAnimation { duration: 180 } }
    }

    // ---- the caller ----

    Item {
        id: caller
        x: WindowChrome.gutter
        y: screen.compact ? Theme.sizes.gapLarge : Theme.sizes.gapSection
        width: root.width - 2 * WindowChrome.gutter
        height: screen.compact ? row.implicitHeight : column.implicitHeight

        Column {
            id: column
            width: parent.width
            visible: !screen.compact
            spacing: Theme.sizes.gapSmall

            Ring {
                vm: screen
                anchors.horizontalCenter: parent.horizontalCenter
                ringing: screen.ringing
                size: root.avatarSize
                PersonAvatar {
                    anchors.centerIn: parent
                    size: root.avatarSize
                    name: root.model.name
                    extension: root.model.remoteNumber
                }
            }
            L.Text {
                objectName: "callerName"
                width: parent.width
                label: root.model.name
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: screen.textColor
                font.family: Theme.headlineMedium.family
                font.pixelSize: Theme.headlineMedium.size
                font.weight: Theme.headlineMedium.weight
            }
            L.Text {
                objectName: "callerNumber"
                width: parent.width
                visible: root.model.numberShown
                label: root.model.remoteNumber
                horizontalAlignment: Text.AlignHCenter
                LayoutMirroring.enabled: false
                color: screen.dimColor
                font.family: Theme.bodyLarge.family
                font.pixelSize: Theme.bodyLarge.size
            }
            L.Text {
                objectName: "callerStatus"
                width: parent.width
                verbatim: true
                label: screen.statusLine
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: screen.ended ? screen.endedColor : screen.dimColor
                font.family: Theme.titleMedium.family
                font.pixelSize: Theme.titleMedium.size
            }
        }

        Row {
            id: row
            width: parent.width
            visible: screen.compact
            spacing: Theme.sizes.gapMedium

            PersonAvatar {
                size: Theme.sizes.handheldAvatarCompact
                name: root.model.name
                extension: root.model.remoteNumber
            }
            Column {
                width: row.width - Theme.sizes.handheldAvatarCompact - row.spacing
                anchors.verticalCenter: parent.verticalCenter
                L.Text {
                    width: parent.width
                    label: root.model.name
                    elide: Text.ElideRight
                    color: screen.textColor
                    font.family: Theme.titleLarge.family
                    font.pixelSize: Theme.titleLarge.size
                    font.weight: Theme.titleLarge.weight
                }
                L.Text {
                    width: parent.width
                    visible: root.model.numberShown
                    label: root.model.remoteNumber
                    LayoutMirroring.enabled: false
                    horizontalAlignment: Text.AlignLeft
                    color: screen.dimColor
                    font.family: Theme.bodyMedium.family
                    font.pixelSize: Theme.bodyMedium.size
                }
                L.Text {
                    width: parent.width
                    verbatim: true
                    label: screen.statusLine
                    color: screen.ended ? screen.endedColor : screen.dimColor
                    font.family: Theme.bodyMedium.family
                    font.pixelSize: Theme.bodyMedium.size
                }
            }
        }
    }

    // ---- the lower part ----

    Item {
        id: lower
        objectName: "lowerPart"
        x: WindowChrome.gutter
        width: root.width - 2 * WindowChrome.gutter
        height: Math.max(answerPart.shownHeight, controlsPart.shownHeight, keypadPart.shownHeight, transferPart.shownHeight)
        y: root.height - height - Theme.sizes.gapLarge

        Part {
            id: answerPart
            objectName: "answerPart"
            vm: screen
            kind: MobileCallScreenModel.AnswerDecline
            Row {
                width: parent.width
                Item {
                    width: parent.width / 2
                    height: decline.height
                    RoundCallButton {
                        id: decline
                        objectName: "decline"
                        vm: screen
                        anchors.horizontalCenter: parent.horizontalCenter
                        iconName: "call-end"
                        buttonColor: Theme.components.callHangUp
                        label: "Decline"
                        pressAction: () => screen.hangup()
                    }
                }
                Item {
                    width: parent.width / 2
                    height: answer.height
                    RoundCallButton {
                        id: answer
                        objectName: "answer"
                        vm: screen
                        anchors.horizontalCenter: parent.horizontalCenter
                        iconName: "call"
                        buttonColor: Theme.components.callAnswer
                        label: "Answer"
                        pressAction: () => screen.answer()
                    }
                }
            }
        }

        Part {
            id: controlsPart
            objectName: "controlsPart"
            vm: screen
            kind: MobileCallScreenModel.Controls
            Row {
                width: parent.width
                Repeater {
                    model: screen.firstRow
                    delegate: Control { vm: screen; width: controlsPart.width / 3 }
                }
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                Repeater {
                    model: screen.secondRow
                    delegate: Control { vm: screen; width: controlsPart.width / 3 }
                }
            }
            HangUp { vm: screen; anchors.horizontalCenter: parent.horizontalCenter }
        }

        Part {
            id: keypadPart
            objectName: "keypadPart"
            vm: screen
            kind: MobileCallScreenModel.Keypad
            L.Text {
                objectName: "typedDigits"
                width: parent.width
                verbatim: true
                label: screen.typedDigits
                horizontalAlignment: Text.AlignHCenter
                LayoutMirroring.enabled: false
                elide: Text.ElideLeft
                color: screen.textColor
                font.family: screen.persianDigits ? "YekanBakh" : Theme.headlineSmall.family
                font.pixelSize: Theme.headlineSmall.size
                font.letterSpacing: Theme.sizes.codeLetterSpacing
                height: Math.max(implicitHeight, Theme.headlineSmall.size * Theme.headlineSmall.lineHeight)
            }
            KeypadGrid {
                objectName: "keypad"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, Theme.sizes.phonePanelWidth)
                keyAction: character => screen.pressKey(character)
            }
            BottomRow { vm: screen; backLabel: "Hide" }
        }

        Part {
            id: transferPart
            objectName: "transferPart"
            vm: screen
            kind: MobileCallScreenModel.Transfer
            onChosenChanged: if (chosen) transferField.forceActiveFocus()

            C.TextField {
                id: transferField
                objectName: "transferField"
                width: parent.width
                height: Theme.sizes.fieldHeight
                LayoutMirroring.enabled: false
                inputMethodHints: Qt.ImhDialableCharactersOnly
                placeholderText: L.L10n.tr("Transfer to extension or number", L.L10n.revision)
                placeholderTextColor: screen.dimColor
                color: screen.textColor
                font: Theme.bodyLarge.font
                leftPadding: Theme.sizes.fieldPadding
                rightPadding: Theme.sizes.fieldPadding + send.width
                onAccepted: screen.transfer(transferField.text)
                background: Rectangle {
                    radius: Theme.components.radius
                    color: screen.controlColor
                }
                C.AbstractButton {
                    id: send
                    objectName: "transferSend"
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    width: Theme.sizes.fieldHeight
                    height: Theme.sizes.fieldHeight
                    focusPolicy: Qt.NoFocus
                    Accessible.name: L.L10n.tr("Transfer", L.L10n.revision)
                    C.ToolTip.visible: hovered
                    C.ToolTip.text: L.L10n.tr("Transfer", L.L10n.revision)
                    onClicked: screen.transfer(transferField.text)
                    Accessible.onPressAction: screen.transfer(transferField.text)
                    background: null
                    contentItem: Item {
                        TintedSvg {
                            anchors.centerIn: parent
                            width: Theme.components.navIconSize
                            height: width
                            source: UiEnvironment.assetUrl("icons/arrow-forward.svg")
                            color: screen.textColor
                        }
                    }
                }
            }
            BottomRow { vm: screen; backLabel: "Cancel" }
        }
    }
}
