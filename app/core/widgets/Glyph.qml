import QtQuick
import Tavu.Theme

// A small line icon: one stroke through `points`, given as [x, y] fractions of the icon's size,
// painted on a canvas in the theme's icon colour.
Canvas {
    id: root

    property var points: []
    property color ink: Theme.components.icon

    implicitWidth: Theme.sizes.icon
    implicitHeight: Theme.sizes.icon
    width: implicitWidth
    height: implicitHeight
    onInkChanged: requestPaint()
    onPointsChanged: requestPaint()
    onPaint: {
        const ctx = getContext("2d");
        ctx.reset();
        if (root.points.length < 2) return;
        ctx.strokeStyle = root.ink;
        ctx.lineWidth = 2;
        ctx.lineCap = "round";
        ctx.lineJoin = "round";
        ctx.beginPath();
        ctx.moveTo(root.points[0][0] * width, root.points[0][1] * height);
        for (let i = 1; i < root.points.length; ++i)
            ctx.lineTo(root.points[i][0] * width, root.points[i][1] * height);
        ctx.stroke();
    }
}
