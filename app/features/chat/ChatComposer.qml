import QtQuick
import QtQuick.Controls.Basic as C
import Tavu.L10n as L
import Tavu.Chat
import Tavu.Theme
import Tavu.Widgets

// The composer along the bottom edge: the message field, one line that grows to five, and the
// round send button. Enter sends (Shift+Enter breaks the line); the view-model holds the text
// and its limit.
Rectangle {
    id: root

    required property ChatScreenModel model
    readonly property bool inputFocused: input.activeFocus

    function focusInput() { input.forceActiveFocus() }
    // A character typed elsewhere in the conversation: in at the end of the selection.
    function typeIn(text) {
        const at = Math.max(input.selectionStart, input.selectionEnd)
        input.insert(at, text)
        input.cursorPosition = at + text.length
        input.forceActiveFocus()
    }

    implicitHeight: field.height + 2 * Theme.sizes.gapSmall
    color: Qt.rgba(Theme.colors.surface.r, Theme.colors.surface.g, Theme.colors.surface.b, 0.92)

    Connections {
        target: root.model
        function onDraftChanged() {
            if (input.text === root.model.draft) return
            const at = input.cursorPosition
            input.text = root.model.draft
            input.cursorPosition = Math.min(at, input.length)
        }
    }

    Rectangle {
        id: field
        anchors { left: parent.left; leftMargin: WindowChrome.gutter; right: sendButton.left; rightMargin: Theme.sizes.gapSmall
                  bottom: parent.bottom; bottomMargin: Theme.sizes.gapSmall }
        height: Math.min(input.implicitHeight, input.lineHeight * Theme.sizes.chatComposerLines + input.topPadding + input.bottomPadding)
        radius: Theme.sizes.chatBubbleRadius
        color: Theme.components.inputFill
        border.width: input.activeFocus ? 2 : 1
        border.color: input.activeFocus ? Theme.colors.primary : Theme.colors.outlineVariant

        C.ScrollView {
            anchors.fill: parent
            C.TextArea {
                id: input
                objectName: "chatInput"
                readonly property real lineHeight: fontMetrics.height
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                placeholderText: L.L10n.tr("Message", L.L10n.revision)
                placeholderTextColor: Theme.components.inputPlaceholder
                color: Theme.colors.onSurface
                selectionColor: Theme.colors.primary
                selectedTextColor: Theme.colors.onPrimary
                font.pixelSize: Theme.sizes.inputText
                leftPadding: Theme.sizes.fieldPadding
                rightPadding: Theme.sizes.fieldPadding
                topPadding: Theme.sizes.gapRow
                bottomPadding: Theme.sizes.gapRow
                background: null
                Accessible.name: L.L10n.tr("Message", L.L10n.revision)
                onTextChanged: root.model.draft = text
                Keys.onPressed: (event) => {
                    if (!root.model.sendsOnKey(event.key, event.modifiers, input.inputMethodComposing)) return
                    root.model.send()
                    event.accepted = true
                }
                FontMetrics { id: fontMetrics; font: input.font }
            }
        }
    }

    C.AbstractButton {
        id: sendButton
        objectName: "chatSend"
        anchors { right: parent.right; rightMargin: WindowChrome.gutter; bottom: field.bottom }
        width: Theme.sizes.chatSendButton
        height: Theme.sizes.chatSendButton
        enabled: root.model.sendable
        Accessible.name: L.L10n.tr("Send", L.L10n.revision)
        Accessible.onPressAction: root.model.send()
        onClicked: root.model.send()
        C.ToolTip.visible: hovered
        C.ToolTip.text: L.L10n.tr("Send", L.L10n.revision)
        C.ToolTip.delay: 500
        background: Rectangle {
            radius: width / 2
            color: sendButton.enabled ? Theme.colors.primary : Theme.colors.surfaceContainerHigh
        }
        contentItem: Item {
            TintedSvg {
                anchors.centerIn: parent
                width: Theme.sizes.icon
                height: Theme.sizes.icon
                opacity: sendButton.enabled ? 1 : 0.4
                source: UiEnvironment.assetUrl("icons/arrow-up.svg")
                color: sendButton.enabled ? Theme.colors.onPrimary : Theme.colors.onSurfaceVariant
            }
        }
    }
}
