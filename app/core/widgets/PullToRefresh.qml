import QtQuick
import Tavu.Theme
import Tavu.Widgets

// Pull-down refresh around a list: pulling the list past its top and letting go beyond the
// threshold runs `refresh` and shows the spinner, in the accent colour, until it completes.
//
//   PullToRefresh { refresh: () => model.reload(); list: ListView { ... } }
//
// `refresh` may return a Promise or a task of a C++ view-model (anything with then()); the
// spinner stays until it settles. Only the wrapped list's own movement counts.
Item {
    id: root

    property Flickable list: null
    property var refresh: null
    property color accent: Theme.colors.primary
    readonly property bool refreshing: pull.refreshing

    function beyondTop() {
        return root.list ? Math.max(0, -root.list.verticalOvershoot) : 0;
    }

    onListChanged: {
        if (!root.list) return;
        root.list.parent = root;
        root.list.anchors.fill = root;
    }

    PullRefresh {
        id: pull
        onRefreshRequested: (run) => {
            let result;
            try {
                result = root.refresh ? root.refresh() : undefined;
            } catch (error) {
                console.warn("refresh failed:", error);
            }
            const done = () => pull.finish(run);
            if (result instanceof Promise)
                result.then(done, done);
            else if (result && typeof result.then === "function")
                result.then(done);
            else
                done();
        }
    }

    Connections {
        target: root.list
        function onMovementStarted() { pull.movementStarted(root.beyondTop(), root.list.height); }
        function onVerticalOvershootChanged() {
            pull.moved(root.beyondTop(), root.list.height, root.list.dragging);
        }
        function onDraggingChanged() {
            if (!root.list.dragging) pull.released(root.beyondTop(), root.list.height);
        }
        function onMovementEnded() { pull.movementEnded(); }
    }

    // The indicator: a round chip that comes down with the pull, filling its arc towards the
    // threshold, and spins at its resting place while the refresh runs.
    Rectangle {
        id: chip
        objectName: "refreshIndicator"
        readonly property real rest: Theme.sizes.gap
        width: Theme.sizes.iconButtonSize
        height: width
        radius: width / 2
        z: 10
        anchors.horizontalCenter: parent.horizontalCenter
        color: Theme.colors.surfaceContainerHighest
        visible: pull.refreshing || pull.progress > 0
        y: pull.refreshing ? rest : Math.min(root.beyondTop(), pull.threshold * 1.5) - height
        Accessible.role: Accessible.ProgressBar
        Accessible.name: "refreshing"

        Canvas {
            id: arc
            anchors.fill: parent
            anchors.margins: Theme.sizes.gapSmall
            property color ink: root.accent
            property real sweep: pull.refreshing ? 0.75 : pull.progress * 0.85
            onInkChanged: requestPaint()
            onSweepChanged: requestPaint()
            onPaint: {
                const ctx = getContext("2d");
                ctx.reset();
                ctx.strokeStyle = ink;
                ctx.lineWidth = 2.5;
                ctx.lineCap = "round";
                const r = width / 2 - 1.5;
                ctx.beginPath();
                ctx.arc(width / 2, height / 2, r, -Math.PI / 2, -Math.PI / 2 + Math.max(0.05, sweep) * 2 * Math.PI);
                ctx.stroke();
            }
            RotationAnimator on rotation {
                running: pull.refreshing
                from: 0
                to: 360
                duration: 900
                loops: Animation.Infinite
            }
        }
    }
}
