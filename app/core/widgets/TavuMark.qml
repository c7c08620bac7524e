import QtQuick
import Tavu.Theme
import Tavu.Widgets

// The product mark: the dark drawing in the dark theme; in the light theme the small drawing
// below the size that shows the full drawing.
Image {
    id: root
    property real size: Theme.sizes.markFull
    property bool dark: Theme.dark

    width: size
    height: size
    sourceSize: Qt.size(size * 2, size * 2)
    fillMode: Image.PreserveAspectFit
    source: UiEnvironment.assetUrl(dark ? "brand/tavu-mark-dark.svg"
                                        : (size >= Theme.sizes.markFull ? "brand/tavu-mark.svg" : "brand/tavu-mark-small.svg"))
    Accessible.role: Accessible.Graphic
    Accessible.name: "Tavu"
}
