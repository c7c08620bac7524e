import QtQuick
import Tavu.Settings

// The device-setup section of the settings: follows the checklist; the desktop has no content
// for it, so it shows nothing there.
Column {
    id: root
    objectName: "deviceSetupSection"

    DeviceSetupSectionModel { id: setup }

    visible: setup.shown
}
