import QtQuick
import QtQuick.Templates as T
import Tavu.Shell
import Tavu.Theme
import Tavu.Widgets

// The app view: the theme the system chooses (light or dark), changes of it animated over
// 200 ms, the root screen and the one toast overlay above everything.
Rectangle {
    id: app

    color: Theme.colors.surface
    Behavior on color { ColorAnimation { duration: 200 } }

    Root {
        id: root
        anchors.fill: parent
        focus: true
        // The toolkit's own texts and the text direction follow the chosen language.
        onLanguageCodeChanged: Qt.uiLanguage = languageCode
        property string languageCode: root.model.languageCode
    }

    // In the window's overlay, so a toast also shows above an open dialog or sheet (the overlay of
    // this view's window: the host itself has no window until it has a parent).
    readonly property Item overlay: T.Overlay.overlay
    ToastHost { parent: app.overlay }
}
