pragma ComponentBehavior: Bound
import QtQuick
import QtQml.Models
import QtQuick.Controls.Basic as C
import Tavu.L10n as L
import Tavu.Settings
import Tavu.Theme
import Tavu.Widgets

// "Voicemail": per mailbox its unavailable and busy greeting, recorded or the default, with play,
// removal and recording by phone. Nothing while the list is loading, failed or empty.
Column {
    id: root

    GreetingsSectionModel { id: greetings }

    SettingsSection {
        id: section
        objectName: "greetingsSection"
        visible: greetings.shown
        width: root.width
        title: "Voicemail"
        description: "What callers hear when you do not answer."
        // The rows of the greetings, in the list's order.
        property var greetingRows: []
        rows: [menuRow].concat(section.greetingRows)
    }

    Instantiator {
        model: greetings.rows
        delegate: SettingsRow {
            id: row
            required property int index
            required property string greetingKey
            required property string greetingTitle
            required property string greetingSubtitle
            required property bool playable
            required property bool removable
            required property bool recordable
            required property bool current
            required property bool loading
            objectName: "greetingRow" + row.index
            title: row.greetingTitle
            subtitle: row.greetingSubtitle
            trailing: Row {
                spacing: Theme.sizes.gapTiny
                IconAction {
                    objectName: "greetingPlay"
                    visible: row.playable
                    tip: row.current ? "Stop" : "Play"
                    glyph: row.current ? "icons/stop.svg" : "icons/play.svg"
                    busy: row.loading
                    onClicked: greetings.play(row.index)
                }
                IconAction {
                    objectName: "greetingRemove"
                    visible: row.removable
                    tip: "Remove greeting"
                    glyph: "icons/delete.svg"
                    onClicked: {
                        removeDialog.key = row.greetingKey;
                        removeDialog.text = L.L10n.tr(row.greetingTitle, L.L10n.revision) + "\n"
                                            + L.L10n.tr("Callers will hear the default greeting again.", L.L10n.revision);
                        removeDialog.open();
                    }
                }
                IconAction {
                    objectName: "greetingRecord"
                    visible: row.recordable
                    tip: "Record by phone"
                    glyph: "icons/mic.svg"
                    onClicked: greetings.record(row.index)
                }
            }
        }
        onObjectAdded: (index, object) => {
            const list = section.greetingRows.slice();
            list.splice(index, 0, object);
            section.greetingRows = list;
        }
        onObjectRemoved: (index, object) => {
            const list = section.greetingRows.slice();
            list.splice(index, 1);
            section.greetingRows = list;
        }
    }

    Item {
        visible: false
        SettingsRow {
            id: menuRow
            title: "Voicemail menu"
            subtitle: "Dial *97 any time to hear your messages and record your greetings."
        }
    }

    // A round icon button with its tooltip as its accessible name; a loading ring while busy.
    component IconAction: C.AbstractButton {
        id: action
        property string tip
        property string glyph
        property bool busy: false
        width: Theme.sizes.iconButtonSize
        height: width
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: L.L10n.tr(action.tip, L.L10n.revision)
        Accessible.onPressAction: action.clicked()
        C.ToolTip.visible: action.hovered
        C.ToolTip.text: L.L10n.tr(action.tip, L.L10n.revision)
        background: Rectangle {
            radius: width / 2
            color: action.hovered ? Theme.colors.surfaceContainerHigh : "transparent"
        }
        contentItem: Item {
            TintedSvg {
                anchors.centerIn: parent
                visible: !action.busy
                width: Theme.sizes.icon; height: width
                source: UiEnvironment.assetUrl(action.glyph)
                color: Theme.colors.onSurfaceVariant
            }
            Canvas {
                id: ring
                anchors.centerIn: parent
                visible: action.busy
                width: Theme.sizes.clipProgress; height: width
                property color ink: Theme.colors.primary
                onInkChanged: requestPaint()
                onPaint: {
                    const ctx = getContext("2d");
                    ctx.reset();
                    ctx.strokeStyle = ink;
                    ctx.lineWidth = Theme.sizes.ringWidth;
                    ctx.beginPath();
                    ctx.arc(width / 2, height / 2, width / 2 - 1, 0, 1.5 * Math.PI);
                    ctx.stroke();
                }
                RotationAnimator on rotation {
                    running: ring.visible
                    from: 0; to: 360; duration: 900
                    loops: Animation.Infinite
                }
            }
        }
    }

    ConfirmDialog {
        id: removeDialog
        objectName: "removeGreetingDialog"
        // The greeting asked about, by key: the list may reload while the dialog is open.
        property string key
        heading: "Remove greeting"
        confirmLabel: "Remove"
        onConfirmed: greetings.remove(removeDialog.key)
    }
}
