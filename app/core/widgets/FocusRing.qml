import QtQuick
import Tavu.Theme

// The ring around a control while it has the keyboard focus (`shown`: the control's visualFocus,
// or the activeFocus of an item that only the keyboard focuses). It fills its parent and scrolls
// every Flickable above it until the whole control is in view, so that Tab never moves the focus
// out of sight.
Rectangle {
    id: root

    property bool shown: false

    anchors.fill: parent
    radius: root.parent && root.parent.radius !== undefined ? root.parent.radius : 0
    color: "transparent"
    border.width: Theme.sizes.ringWidth
    border.color: Theme.colors.onSurface
    visible: root.shown

    onShownChanged: if (root.shown) root.bringIntoView()

    // Where a view at `at`, `length` long over the scrollable range [low, high] (of its start),
    // goes so that the span [start, start + size) is in it; `at` when it is already.
    function scrolled(at, length, low, high, start, size) {
        if (high < low) return at;
        if (start < at) return Math.max(low, start);
        if (start + size > at + length) return Math.min(high, start + size - length);
        return at;
    }

    function bringIntoView() {
        const control = root.parent;
        for (let view = control ? control.parent : null; view; view = view.parent) {
            if (!(view instanceof Flickable)) continue;
            const place = control.mapToItem(view.contentItem, 0, 0);
            view.contentX = root.scrolled(view.contentX, view.width, view.originX - view.leftMargin,
                                          view.originX + view.contentWidth + view.rightMargin - view.width,
                                          place.x, control.width);
            view.contentY = root.scrolled(view.contentY, view.height, view.originY - view.topMargin,
                                          view.originY + view.contentHeight + view.bottomMargin - view.height,
                                          place.y, control.height);
        }
    }
}
