pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as C
import Tavu.L10n
import Tavu.Theme
import Tavu.Widgets

// The search box above a list: a search icon at the start, the translated hint, every edit
// reported through changed(text), and a clear button while there is text.
//
// The text lives in `controller` when the owner gives one (and stays the owner's); otherwise the
// field makes its own, which goes with the field. Focus it with forceActiveFocus().
FocusScope {
    id: root

    // English; shown translated.
    property string hint
    property TextController controller: null
    readonly property TextController textModel: controller ? controller : ownController
    readonly property string text: textModel ? textModel.text : ""
    readonly property bool clearShown: root.text.length > 0

    // Every edit by the user, and "" when the clear button empties the field.
    signal changed(string text)

    property TextController ownController: null

    function ensureController() {
        if (!root.controller && !root.ownController)
            root.ownController = ownFactory.createObject(root);
    }

    onControllerChanged: ensureController()
    Component.onCompleted: ensureController()

    Component {
        id: ownFactory
        TextController {}
    }

    implicitWidth: Theme.sizes.searchWidth
    implicitHeight: Theme.sizes.searchHeight

    C.TextField {
        id: field
        objectName: "searchInput"
        anchors.fill: parent
        focus: true
        text: root.text
        placeholderText: L10n.tr(root.hint, L10n.revision)
        placeholderTextColor: Theme.colors.onSurfaceVariant
        Accessible.name: field.placeholderText
        color: Theme.colors.onSurface
        font: Theme.bodyLarge.font
        // The icon at the start, the clear button at the end, in either writing direction (a text
        // field is no control, so it has no `mirrored` of its own to ask).
        readonly property real startInset: Theme.sizes.gap + Theme.sizes.icon + Theme.sizes.gapRow
        readonly property real endInset: root.clearShown
                                         ? Theme.sizes.gapSmall + Theme.sizes.clearButton + Theme.sizes.gapTiny
                                         : Theme.sizes.gap
        leftPadding: L10n.rightToLeft ? endInset : startInset
        rightPadding: L10n.rightToLeft ? startInset : endInset
        selectByMouse: true
        EnterKey.type: Qt.EnterKeySearch
        LayoutMirroring.enabled: L10n.rightToLeft
        LayoutMirroring.childrenInherit: true

        onTextEdited: {
            if (root.textModel) root.textModel.text = field.text;
            root.changed(field.text);
        }

        background: Rectangle {
            radius: height / 2
            color: Theme.components.inputFill
            border.width: field.activeFocus ? 1 : 0
            border.color: Theme.components.inputFocusedBorder
        }

        // Magnifier: a ring with a handle.
        Canvas {
            id: searchIcon
            objectName: "searchIcon"
            width: Theme.sizes.icon
            height: Theme.sizes.icon
            anchors.left: parent.left
            anchors.leftMargin: Theme.sizes.gap
            anchors.verticalCenter: parent.verticalCenter
            property color ink: Theme.components.icon
            onInkChanged: requestPaint()
            onPaint: {
                const ctx = getContext("2d");
                ctx.reset();
                ctx.strokeStyle = ink;
                ctx.lineWidth = 2;
                ctx.lineCap = "round";
                ctx.beginPath(); ctx.arc(7.5, 7.5, 5.5, 0, 2 * Math.PI); ctx.stroke();
                ctx.beginPath(); ctx.moveTo(11.5, 11.5); ctx.lineTo(16.5, 16.5); ctx.stroke();
            }
        }

        C.AbstractButton {
            id: clearButton
            objectName: "clearButton"
            visible: root.clearShown
            width: Theme.sizes.clearButton
            height: Theme.sizes.clearButton
            anchors.right: parent.right
            anchors.rightMargin: Theme.sizes.gapSmall
            anchors.verticalCenter: parent.verticalCenter
            focusPolicy: Qt.NoFocus
            hoverEnabled: true
            Accessible.name: clearTip.text
            C.ToolTip {
                id: clearTip
                objectName: "clearTip"
                text: L10n.tr("Clear search", L10n.revision)
                visible: clearButton.hovered
                delay: 500
            }
            background: Rectangle {
                radius: width / 2
                color: clearButton.hovered ? Theme.components.divider : "transparent"
            }
            contentItem: Canvas {
                property color ink: Theme.components.icon
                onInkChanged: requestPaint()
                onPaint: {
                    const ctx = getContext("2d");
                    ctx.reset();
                    ctx.strokeStyle = ink;
                    ctx.lineWidth = 2;
                    ctx.lineCap = "round";
                    const a = width / 2 - 5, b = width / 2 + 5;
                    ctx.beginPath(); ctx.moveTo(a, a); ctx.lineTo(b, b);
                    ctx.moveTo(b, a); ctx.lineTo(a, b); ctx.stroke();
                }
            }
            onClicked: clearButton.clear()
            Accessible.onPressAction: clearButton.clear()
            function clear() {
                if (root.textModel) root.textModel.text = "";
                root.changed("");
            }
        }
    }
}
