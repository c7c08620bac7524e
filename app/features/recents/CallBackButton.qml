import QtQuick
import Tavu.Theme

// The round call-back button of a history row.
RoundIconButton {
    objectName: "callBack"
    implicitWidth: Theme.sizes.callBackButton
    implicitHeight: Theme.sizes.callBackButton
    glyph: "icons/call.svg"
    tip: "Call back"
    ink: Theme.success
    fill: Theme.successSoft
}
