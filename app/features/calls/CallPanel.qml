pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as C
import Tavu.CallUi
import Tavu.L10n as L
import Tavu.Theme
import Tavu.Widgets

// The phone panel's face while a call is listed: the caller with a pulsing ring while the call is
// set up, the status line with the running time, and the call's controls. CallViewModel decides
// everything shown and asks for every action; this file lays it out and animates it.
Item {
    id: root

    required property CallViewModel model
    // The height the owner shows without scrolling (0: not known). With a tray open the panel fits
    // into it from the window's smallest height up: the caller moves beside a small avatar, the
    // gaps narrow and, only where that is still too little, the keypad's keys shrink.
    property real availableHeight: 0

    readonly property bool compact: root.model.tray !== CallViewModel.None
    readonly property real gap: root.compact ? Theme.sizes.gapMedium : Theme.sizes.gapLarge
    // Everything of the open keypad tray's panel but its four rows of keys.
    readonly property real besideKeys: header.height + 3 * root.gap + tonesText.height + keypadTray.spacing
                                       + 3 * trayKeypad.rowSpacing + toggles.height + hangup.height
    readonly property real keySize: root.availableHeight > 0
        ? Math.max(Theme.sizes.callToggle * 0.75,
                   Math.min(CallMetrics.keySize, (root.availableHeight - root.besideKeys) / 4))
        : CallMetrics.keySize

    implicitHeight: content.implicitHeight

    // A child in the centre of a square; while pulsing, a circle in the primary colour grows
    // behind it and fades out, over and over.
    component Pulse: Item {
        id: pulse

        property real diameter
        property bool pulsing
        property real childDiameter
        default property alias content: centre.data

        width: pulse.diameter
        height: pulse.diameter

        Rectangle {
            id: ring
            objectName: "pulseRing"
            anchors.centerIn: parent
            width: pulse.diameter
            height: width
            radius: width / 2
            color: Theme.colors.primary
            visible: pulse.pulsing
            opacity: 0
        }
        Item {
            id: centre
            anchors.fill: parent
        }
        ParallelAnimation {
            id: cycle
            loops: Animation.Infinite
            NumberAnimation {
                target: ring
                property: "scale"
                from: pulse.childDiameter / Math.max(1, pulse.diameter)
                to: 1
                duration: 1600
                easing.type: Easing.OutCubic
            }
            NumberAnimation {
                target: ring
                property: "opacity"
                from: 0.35
                to: 0
                duration: 1600
                easing.type: Easing.OutCubic
            }
        }
        Component.onCompleted: if (pulse.pulsing) cycle.start()
        onPulsingChanged: {
            if (!pulse.pulsing)
                cycle.stop();
            else if (!cycle.running)
                cycle.start();
        }
    }

    // A round toggle with its label under it: inverted colours while on, faded without an action.
    component Toggle: C.AbstractButton {
        id: toggle

        property string iconName
        property string label
        property bool isOn
        property var pressAction: null

        enabled: toggle.pressAction !== null && toggle.pressAction !== undefined
        focusPolicy: Qt.TabFocus
        // The on/off state a screen reader reads: this Qt takes it from the button itself. A click
        // flips `checked` by itself; the binding to the call's state is put back at once.
        checkable: true
        checked: toggle.isOn
        Accessible.name: L.L10n.tr(toggle.label, L.L10n.revision)
        onClicked: {
            toggle.checked = Qt.binding(() => toggle.isOn);
            if (toggle.enabled) toggle.pressAction();
        }
        Accessible.onPressAction: if (toggle.enabled) toggle.pressAction()

        background: null
        contentItem: Column {
            spacing: Theme.sizes.gapLabel
            opacity: toggle.enabled ? 1 : 0.38

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Theme.sizes.callToggle
                height: width
                radius: width / 2
                color: toggle.isOn ? Theme.colors.onSurface : Theme.colors.surfaceContainerHigh
                border.width: toggle.isOn ? 0 : 1
                border.color: Theme.colors.outlineVariant
                FocusRing { shown: toggle.visualFocus }

                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: toggle.isOn ? Theme.colors.surface : Theme.colors.onSurface
                    opacity: toggle.pressed ? 0.16 : toggle.hovered ? 0.08 : 0
                }
                TintedSvg {
                    anchors.centerIn: parent
                    width: Theme.components.navIconSize
                    height: width
                    source: UiEnvironment.assetUrl("icons/" + toggle.iconName + ".svg")
                    color: toggle.isOn ? Theme.colors.surface : Theme.colors.onSurface
                }
            }
            L.Text {
                anchors.horizontalCenter: parent.horizontalCenter
                label: toggle.label
                color: Theme.colors.onSurfaceVariant
                font.family: Theme.labelMedium.family
                font.pixelSize: Theme.labelMedium.size
                font.weight: Theme.labelMedium.weight
            }
        }
    }

    // The owner scrolls the panel when it is taller than the space it gets.
    Column {
        id: content
        width: root.width
        y: Math.max(0, (root.height - content.implicitHeight) / 2)
        spacing: root.gap

        // Header: the caller, the name, the number when it differs and the status line; top to
        // bottom and centred, or with a tray open the texts beside a small avatar.
        Item {
            id: header
            // The avatar at the start of the row: the right in a right-to-left window.
            readonly property bool mirrored: header.LayoutMirroring.enabled
            readonly property real besideAvatar: pulse.width + Theme.sizes.gapMedium
            width: parent.width
            height: root.compact ? Math.max(pulse.height, texts.height) : pulse.height + Theme.sizes.gapSmall + texts.height

            Pulse {
                id: pulse
                objectName: "pulse"
                x: !root.compact ? (header.width - pulse.width) / 2 : header.mirrored ? header.width - pulse.width : 0
                y: root.compact ? (header.height - pulse.height) / 2 : 0
                diameter: root.compact ? Theme.sizes.avatar : Theme.sizes.callPulse
                childDiameter: root.compact ? Theme.sizes.avatar : Theme.sizes.callAvatar
                pulsing: root.model.pulsing

                PersonAvatar {
                    anchors.centerIn: parent
                    size: pulse.childDiameter
                    name: root.model.name
                    extension: root.model.remoteNumber
                }
            }
            Column {
                id: texts
                x: root.compact && !header.mirrored ? header.besideAvatar : 0
                y: root.compact ? (header.height - texts.height) / 2 : pulse.height + Theme.sizes.gapSmall
                width: root.compact ? header.width - header.besideAvatar : header.width
                spacing: root.compact ? 0 : Theme.sizes.gapSmall
                // Beside the avatar the texts start at it, in either writing direction.
                readonly property int alignment: root.compact ? Text.AlignLeft : Text.AlignHCenter

                L.Text {
                    objectName: "callName"
                    width: parent.width
                    label: root.model.name
                    horizontalAlignment: texts.alignment
                    wrapMode: Text.Wrap
                    maximumLineCount: root.compact ? 1 : 2
                    elide: Text.ElideRight
                    color: Theme.colors.onSurface
                    font.family: Theme.headlineSmall.family
                    font.pixelSize: Theme.headlineSmall.size
                    font.weight: Theme.headlineSmall.weight
                }
                L.Text {
                    objectName: "callNumber"
                    width: parent.width
                    visible: root.model.numberShown
                    label: root.model.remoteNumber
                    horizontalAlignment: texts.alignment
                    elide: Text.ElideRight
                    color: Theme.colors.onSurfaceVariant
                    font.family: Theme.bodyLarge.family
                    font.pixelSize: Theme.bodyLarge.size
                }
                L.Text {
                    objectName: "callStatus"
                    width: parent.width
                    verbatim: true
                    label: root.model.statusLine
                    horizontalAlignment: texts.alignment
                    wrapMode: Text.Wrap
                    color: root.model.ended ? Theme.colors.error : Theme.colors.primary
                    font.family: Theme.titleMedium.family
                    font.pixelSize: Theme.titleMedium.size
                    font.weight: Theme.titleMedium.weight
                }
            }
        }

        // An incoming call that rings: Decline and Answer.
        Row {
            objectName: "answerControls"
            width: parent.width
            visible: root.model.controls === CallViewModel.AnswerDecline

            Item {
                width: parent.width / 2
                height: decline.height
                CallButton {
                    id: decline
                    objectName: "declineButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    color: Theme.components.callHangUp
                    iconName: "call-end"
                    tooltip: "Decline"
                    pressAction: () => root.model.hangup()
                }
            }
            Item {
                width: parent.width / 2
                height: answer.height
                CallButton {
                    id: answer
                    objectName: "answerButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    color: Theme.components.callAnswer
                    iconName: "call"
                    tooltip: "Answer"
                    pressAction: () => root.model.answer()
                }
            }
        }

        // Every other call until it ends: the tray, the toggles and Hang up.
        Column {
            objectName: "callControls"
            width: parent.width
            visible: root.model.controls === CallViewModel.InCall
            spacing: root.gap

            Item {
                id: trays
                objectName: "trays"
                width: parent.width
                height: root.model.tray === CallViewModel.Keypad ? keypadTray.implicitHeight
                      : root.model.tray === CallViewModel.Transfer ? transferTray.implicitHeight : 0
                clip: true
                Behavior on height {
                    NumberAnimation { duration: 200; easing.type: Easing.OutCubic }
                }

                Column {
                    id: keypadTray
                    objectName: "keypadTray"
                    width: parent.width
                    visible: root.model.tray === CallViewModel.Keypad
                    spacing: Theme.sizes.gapSmall

                    L.Text {
                        id: tonesText
                        objectName: "tonesShown"
                        width: parent.width
                        verbatim: true
                        label: root.model.tonesShown
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideLeft
                        color: Theme.colors.onSurface
                        font.family: Theme.titleLarge.family
                        font.pixelSize: Theme.titleLarge.size
                        font.weight: Theme.titleLarge.weight
                        // Keeps its line while nothing is typed yet.
                        height: Math.max(implicitHeight, Theme.titleLarge.size * Theme.titleLarge.lineHeight)
                    }
                    KeypadGrid {
                        id: trayKeypad
                        objectName: "trayKeypad"
                        width: parent.width
                        keySize: root.keySize
                        rowSpacing: Theme.sizes.gapSmall
                        keyAction: character => root.model.pressKey(character)
                    }
                }

                Column {
                    id: transferTray
                    objectName: "transferTray"
                    width: parent.width
                    visible: root.model.tray === CallViewModel.Transfer
                    spacing: Theme.sizes.gapMedium
                    onVisibleChanged: if (visible) transferField.forceActiveFocus()

                    C.TextField {
                        id: transferField
                        objectName: "transferField"
                        width: parent.width
                        height: Theme.sizes.fieldHeight
                        placeholderText: L.L10n.tr("Transfer to extension or number", L.L10n.revision)
                        placeholderTextColor: Theme.components.inputPlaceholder
                        color: Theme.colors.onSurface
                        font: Theme.bodyLarge.font
                        leftPadding: Theme.sizes.fieldPadding
                        rightPadding: Theme.sizes.fieldPadding
                        selectByMouse: true
                        onAccepted: root.model.transfer(transferField.text)
                        background: Rectangle {
                            radius: Theme.components.radius
                            color: Theme.components.inputFill
                            border.width: 1
                            border.color: transferField.activeFocus ? Theme.components.inputFocusedBorder
                                                                    : Theme.components.cardBorder
                        }
                    }
                    C.AbstractButton {
                        id: transferButton
                        objectName: "transferButton"
                        width: parent.width
                        height: Theme.components.buttonMinHeight
                        focusPolicy: Qt.TabFocus
                        Accessible.name: L.L10n.tr("Transfer", L.L10n.revision)
                        onClicked: root.model.transfer(transferField.text)
                        Accessible.onPressAction: root.model.transfer(transferField.text)
                        FocusRing {
                            shown: transferButton.visualFocus
                            radius: Theme.components.radius
                        }
                        background: Rectangle {
                            radius: Theme.components.radius
                            color: Theme.colors.primary
                            Rectangle {
                                anchors.fill: parent
                                radius: parent.radius
                                color: Theme.colors.onPrimary
                                opacity: transferButton.pressed ? 0.16 : transferButton.hovered ? 0.08 : 0
                            }
                        }
                        contentItem: L.Text {
                            label: "Transfer"
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            color: Theme.colors.onPrimary
                            font.family: Theme.labelLarge.family
                            font.pixelSize: Theme.labelLarge.size
                            font.weight: Theme.labelLarge.weight
                        }
                    }
                }
            }

            Row {
                id: toggles
                width: parent.width

                Toggle {
                    objectName: "muteToggle"
                    width: toggles.width / 4
                    iconName: root.model.muteIcon
                    label: root.model.muteLabel
                    isOn: root.model.muted
                    pressAction: root.model.togglesEnabled ? () => root.model.toggleMute() : null
                }
                Toggle {
                    objectName: "keypadToggle"
                    width: toggles.width / 4
                    iconName: "dialpad"
                    label: "Keypad"
                    isOn: root.model.tray === CallViewModel.Keypad
                    pressAction: root.model.togglesEnabled ? () => root.model.toggleTray(CallViewModel.Keypad) : null
                }
                Toggle {
                    objectName: "holdToggle"
                    width: toggles.width / 4
                    iconName: root.model.holdIcon
                    label: root.model.holdLabel
                    isOn: root.model.held
                    pressAction: root.model.togglesEnabled ? () => root.model.toggleHold() : null
                }
                Toggle {
                    objectName: "transferToggle"
                    width: toggles.width / 4
                    iconName: "call-forward"
                    label: "Transfer"
                    isOn: root.model.tray === CallViewModel.Transfer
                    pressAction: root.model.togglesEnabled ? () => root.model.toggleTray(CallViewModel.Transfer) : null
                }
            }

            CallButton {
                id: hangup
                objectName: "hangupButton"
                anchors.horizontalCenter: parent.horizontalCenter
                color: Theme.components.callHangUp
                iconName: "call-end"
                tooltip: "Hang up"
                pressAction: root.model.hangupEnabled ? () => root.model.hangup() : null
            }
        }
    }
}
