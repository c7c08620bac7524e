import QtQuick
import Tavu.L10n as L
import Tavu.Theme

// The heading of a day in a grouped list (an English text from dayHeading, shown translated).
L.Text {
    property string heading

    label: heading
    font: Theme.titleSmall.font
    color: Theme.colors.onSurfaceVariant
    elide: Text.ElideRight
}
