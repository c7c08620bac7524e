pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavu.Onboarding
import Tavu.Theme
import Tavu.Widgets
import Tavu.L10n as L

// Signs a device in: a connection code (or a provisioning link) or a user name and password.
// Always drawn dark. Every rule lives in ConnectScreenModel and its ConnectForm.
Rectangle {
    id: screen

    ConnectScreenModel { id: screenModel }
    Component.onCompleted: screenModel.followWindow(screen.Window.window)
    Connections {
        target: screen.Window
        function onWindowChanged() { screenModel.followWindow(screen.Window.window); }
    }
    readonly property ConnectForm form: screenModel.form
    readonly property var colors: screenModel.colors
    readonly property var sizes: Theme.sizes
    readonly property bool codeMode: form.mode === ConnectForm.Code
    readonly property bool wide: width >= sizes.twoPanesFrom

    color: colors.surface

    // ---- building blocks ----

    // The label above its input, which carries the label as its accessible name.
    component Field: ColumnLayout {
        id: field
        property string label
        default property alias input: holder.data
        Layout.fillWidth: true
        spacing: screen.sizes.gapLabel
        L.Text {
            label: field.label
            Accessible.ignored: true
            color: screen.colors.onSurfaceVariant
            font.family: screenModel.textFont
            font.pixelSize: Theme.labelMedium.size
            font.weight: Font.Medium
        }
        Item {
            id: holder
            readonly property string fieldLabel: field.label
            Layout.fillWidth: true
            implicitHeight: screen.sizes.fieldHeight
        }
    }

    // Inside a Field, named by its label.
    component Input: TextField {
        anchors.fill: parent
        Accessible.name: L.L10n.tr(parent ? parent.fieldLabel : "", L.L10n.revision)
        // Addresses, codes and names read left to right in either language.
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true
        horizontalAlignment: TextInput.AlignLeft
        color: screen.colors.onSurface
        placeholderTextColor: screenModel.components.inputPlaceholder
        selectionColor: screen.colors.primary
        selectedTextColor: screen.colors.onPrimary
        font.family: screenModel.textFont
        font.pixelSize: screen.sizes.inputText
        enabled: !screen.form.busy
        leftPadding: screen.sizes.fieldPadding
        rightPadding: screen.sizes.fieldPadding
        background: Rectangle {
            radius: screenModel.components.radius
            color: screen.colors.surfaceContainerHigh
            border.width: parent.activeFocus ? 2 : 1
            border.color: parent.activeFocus ? screen.colors.primary : screen.colors.outlineVariant
            opacity: parent.enabled ? 1 : 0.6
        }
    }

    component Icon: Image {
        property string name
        property real size: screen.sizes.icon
        width: size
        height: size
        sourceSize: Qt.size(size * 2, size * 2)
        source: UiEnvironment.assetUrl("icons/" + name + ".svg")
        Accessible.ignored: true
    }

    component ModeTab: AbstractButton {
        id: tab
        property string iconName
        property bool current
        Layout.fillWidth: true
        implicitHeight: screen.sizes.tabHeight
        Accessible.role: Accessible.PageTab
        Accessible.name: L.L10n.tr(tab.text, L.L10n.revision)
        // A screen reader's press: this Qt's buttons would not click on it by themselves.
        Accessible.onPressAction: if (tab.enabled) tab.clicked()
        contentItem: Item {
            Row {
                spacing: screen.sizes.gapSmall
                anchors.centerIn: parent
                Icon { name: tab.iconName; size: screen.sizes.iconSmall; anchors.verticalCenter: parent.verticalCenter; opacity: tab.current ? 1 : 0.7 }
                L.Text {
                    anchors.verticalCenter: parent.verticalCenter
                    label: tab.text
                    color: tab.current ? screen.colors.onSurface : screen.colors.onSurfaceVariant
                    font.family: screenModel.textFont
                    font.pixelSize: Theme.bodyMedium.size
                    font.weight: tab.current ? Font.DemiBold : Font.Normal
                }
            }
        }
        background: Rectangle {
            radius: screen.sizes.radiusSmall
            color: tab.current ? screen.colors.surfaceContainerHighest : "transparent"
        }
    }

    component ModeTabs: Rectangle {
        Layout.fillWidth: true
        implicitHeight: screen.sizes.fieldHeight
        radius: screen.sizes.radiusLarge
        color: screen.colors.surfaceContainer
        RowLayout {
            anchors.fill: parent
            anchors.margins: screen.sizes.gapTiny
            spacing: screen.sizes.gapTiny
            ModeTab {
                text: "Connection code"
                iconName: "qr-code"
                current: screen.codeMode
                onClicked: screen.form.selectMode(ConnectForm.Code)
            }
            ModeTab {
                text: "Sign in"
                iconName: "person"
                current: !screen.codeMode
                onClicked: screen.form.selectMode(ConnectForm.Password)
            }
        }
    }

    component ErrorBox: Rectangle {
        id: box
        property string message
        Layout.fillWidth: true
        implicitHeight: errorText.implicitHeight + 2 * screen.sizes.gapMedium
        radius: screenModel.components.radius
        color: Qt.rgba(screen.colors.error.r, screen.colors.error.g, screen.colors.error.b, 0.14)
        border.color: Qt.rgba(screen.colors.error.r, screen.colors.error.g, screen.colors.error.b, 0.4)
        // A live region: assistive technology announces a new message.
        Accessible.role: Accessible.AlertMessage
        Accessible.name: errorText.shown
        L.Text {
            id: errorText
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: screen.sizes.gapMedium }
            label: box.message
            wrapMode: Text.Wrap
            color: screen.colors.error
            font.family: screenModel.textFont
            font.pixelSize: Theme.bodyMedium.size
        }
    }

    component SubmitButton: AbstractButton {
        id: submit
        property bool busy
        Layout.fillWidth: true
        implicitHeight: screen.sizes.submitHeight
        Accessible.name: L.L10n.tr(submit.text, L.L10n.revision)
        Accessible.onPressAction: if (submit.enabled) submit.clicked()
        contentItem: L.Text {
            label: submit.text
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: screen.colors.onPrimary
            font.family: screenModel.headingFont
            font.pixelSize: Theme.bodyLarge.size
            font.weight: Font.DemiBold
        }
        background: Rectangle {
            radius: screen.sizes.radiusLarge
            color: screen.colors.primary
            // Dimmed while a sign-in runs; the button keeps its enabled look otherwise.
            opacity: submit.busy ? 0.55 : (submit.down ? 0.85 : 1)
        }
    }

    component SecondaryButton: AbstractButton {
        id: secondary
        property string iconName
        property bool outlined: false
        Layout.fillWidth: true
        implicitHeight: screen.sizes.secondaryButtonHeight
        Accessible.name: L.L10n.tr(secondary.text, L.L10n.revision)
        Accessible.onPressAction: if (secondary.enabled) secondary.clicked()
        contentItem: Item {
            Row {
                anchors.centerIn: parent
                spacing: screen.sizes.gapSmall
                Icon { name: secondary.iconName; anchors.verticalCenter: parent.verticalCenter }
                L.Text {
                    anchors.verticalCenter: parent.verticalCenter
                    label: secondary.text
                    color: screen.colors.onSurface
                    font.family: screenModel.textFont
                    font.pixelSize: screen.sizes.inputText
                    font.weight: Font.Medium
                }
            }
        }
        background: Rectangle {
            radius: screen.sizes.radiusLarge
            color: secondary.hovered ? screen.colors.surfaceContainerHigh : "transparent"
            border.width: secondary.outlined ? 1 : 0
            border.color: screen.colors.outlineVariant
        }
        opacity: enabled ? 1 : 0.5
    }

    // One pill per UI language, each in its own font and direction.
    component LanguageToggle: Row {
        spacing: screen.sizes.gapTiny
        Repeater {
            model: screenModel.languages
            delegate: AbstractButton {
                id: pill
                required property string code
                required property string label
                required property string fontFamily
                required property bool rightToLeft
                readonly property bool current: screenModel.language === code
                implicitWidth: pillText.implicitWidth + screen.sizes.gapLarge
                implicitHeight: screen.sizes.pillHeight
                // A new language builds the screen anew: not while a sign-in runs.
                enabled: !screen.form.busy
                opacity: enabled || current ? 1 : 0.5
                Accessible.name: label
                Accessible.onPressAction: if (pill.enabled) pill.clicked()
                onClicked: screenModel.chooseLanguage(code)
                contentItem: Text {
                    id: pillText
                    text: pill.label
                    textFormat: Text.PlainText
                    LayoutMirroring.enabled: pill.rightToLeft
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: pill.current ? screen.colors.onPrimary : screen.colors.onSurfaceVariant
                    font.family: pill.fontFamily
                    font.pixelSize: Theme.labelMedium.size
                }
                background: Rectangle {
                    radius: height / 2
                    color: pill.current ? screen.colors.primary : screen.colors.surfaceContainerHigh
                }
            }
        }
    }

    component BrandPanel: Rectangle {
        id: panel
        property bool band: false
        color: screen.colors.surfaceContainerLow
        clip: true

        // The big faint mark, partly outside the panel at its end edge, turning once per 90 s in
        // steps of a degree (the model's markTurn).
        TavuMark {
            id: bigMark
            size: Math.max(panel.height, 320) * 0.9
            dark: true
            opacity: 0.06
            x: panel.LayoutMirroring.enabled ? -width * 0.35 : panel.width - width * 0.65
            anchors.verticalCenter: parent.verticalCenter
            Accessible.ignored: true
            rotation: screenModel.markTurn
            smooth: true
        }

        ColumnLayout {
            anchors { fill: parent; margins: screen.sizes.gapHuge; topMargin: screen.sizes.margin }
            spacing: screen.sizes.gap
            RowLayout {
                Layout.fillWidth: true
                Image {
                    source: UiEnvironment.assetUrl(screenModel.logo)
                    sourceSize.height: 2 * screen.sizes.pillHeight
                    Layout.preferredHeight: screen.sizes.pillHeight
                    Layout.preferredWidth: screen.sizes.pillHeight * (implicitWidth > 0 ? implicitWidth / implicitHeight : 3)
                    fillMode: Image.PreserveAspectFit
                    Accessible.role: Accessible.Graphic
                    Accessible.name: "Tavu"
                }
                Item { Layout.fillWidth: true }
                LanguageToggle {}
            }
            Item { Layout.fillHeight: true; visible: !panel.band }
            L.Text {
                Layout.fillWidth: true
                label: "Your office phone, anywhere."
                wrapMode: Text.Wrap
                color: screen.colors.onSurface
                font.family: screenModel.headingFont
                font.pixelSize: panel.band ? screen.sizes.headingText : screen.sizes.displayText
                font.weight: Font.Bold
            }
            L.Text {
                Layout.fillWidth: true
                label: "Calls, voicemail and your team, on all your Tavu numbers."
                wrapMode: Text.Wrap
                color: screen.colors.onSurfaceVariant
                font.family: screenModel.textFont
                font.pixelSize: Theme.bodyLarge.size
            }
            Item { Layout.preferredHeight: panel.band ? screen.sizes.gapSmall : screen.sizes.gapSection }
        }
    }

    component Form: ColumnLayout {
        spacing: screen.sizes.gap

        L.Text {
            Layout.fillWidth: true
            label: "Connect Tavu Phone"
            wrapMode: Text.Wrap
            color: screen.colors.onSurface
            font.family: screenModel.headingFont
            font.pixelSize: screen.sizes.headingText
            font.weight: Font.Bold
        }
        L.Text {
            Layout.fillWidth: true
            label: screenModel.subtitle
            wrapMode: Text.Wrap
            color: screen.colors.onSurfaceVariant
            font.family: screenModel.textFont
            font.pixelSize: Theme.bodyMedium.size
        }

        ModeTabs {}

        Field {
            label: "Tavu server"
            Input {
                id: serverInput
                // The first field has the keyboard when the screen shows.
                Component.onCompleted: Qt.callLater(serverInput.forceActiveFocus)
                placeholderText: L.L10n.tr("pbx.example.com", L.L10n.revision)
                inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                text: screen.form.server
                onTextEdited: screen.form.server = text
            }
        }

        Field {
            label: "Connection code"
            visible: screen.codeMode
            Input {
                placeholderText: L.L10n.tr("XXXX-XXXX-XXXX-XXXX", L.L10n.revision)
                inputMethodHints: Qt.ImhPreferUppercase | Qt.ImhNoPredictiveText
                font.letterSpacing: screen.sizes.codeLetterSpacing
                text: screen.form.code
                onTextEdited: screen.form.codeEdited(text)
                onAccepted: screen.form.submit()
            }
        }

        Field {
            label: "Username"
            visible: !screen.codeMode
            Input {
                inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                text: screen.form.username
                onTextEdited: screen.form.username = text
            }
        }

        Field {
            label: "Password"
            visible: !screen.codeMode
            Input {
                id: passwordInput
                echoMode: screen.form.passwordShown ? TextInput.Normal : TextInput.Password
                passwordCharacter: "•"
                inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
                rightPadding: screen.sizes.margin
                text: screen.form.password
                onTextEdited: screen.form.password = text
                onAccepted: screen.form.submit()

                AbstractButton {
                    id: eye
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter; rightMargin: screen.sizes.gapSmall }
                    width: screen.sizes.iconButtonSize
                    height: screen.sizes.iconButtonSize
                    enabled: !screen.form.busy
                    focusPolicy: Qt.NoFocus
                    readonly property string tip: screen.form.passwordShown ? "Hide password" : "Show password"
                    Accessible.name: L.L10n.tr(tip, L.L10n.revision)
                    Accessible.onPressAction: if (eye.enabled) eye.clicked()
                    ToolTip.visible: hovered
                    ToolTip.text: L.L10n.tr(tip, L.L10n.revision)
                    onClicked: screen.form.togglePasswordShown()
                    contentItem: Item {
                        Icon { anchors.centerIn: parent; name: screen.form.passwordShown ? "eye-off" : "eye"; opacity: 0.8 }
                    }
                    background: Item {}
                }
            }
        }

        ErrorBox {
            visible: screen.form.error.length > 0
            message: screen.form.error
        }

        SubmitButton {
            text: screenModel.submitLabel
            busy: screen.form.busy
            onClicked: screen.form.submit()
        }

        SecondaryButton {
            visible: screenModel.showScanButton
            outlined: true
            objectName: "scanButton"
            iconName: "scanner"
            text: "Scan QR code"
            enabled: !screen.form.busy
            onClicked: screen.openScanner()
        }

        SecondaryButton {
            visible: screenModel.showPasteButton
            iconName: "paste"
            text: "Paste connection link"
            enabled: !screen.form.busy
            onClicked: screen.form.pasteLink()
        }
    }

    // ---- layout ----

    // Side by side from 860 px: the brand panel takes 11 parts, the form 9, together at most 1360.
    Component {
        id: wideLayout
        Item {
            anchors.fill: parent
            Row {
                id: pair
                width: Math.min(parent.width, screen.sizes.contentMaxWidth)
                height: parent.height
                anchors.horizontalCenter: parent.horizontalCenter
                BrandPanel {
                    width: pair.width * 11 / 20
                    height: pair.height
                }
                Flickable {
                    id: formScroll
                    width: pair.width * 9 / 20
                    height: pair.height
                    contentHeight: Math.max(height, wideForm.implicitHeight + 2 * screen.sizes.mark)
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    Form {
                        id: wideForm
                        width: Math.min(screen.sizes.formWidth, formScroll.width - screen.sizes.margin)
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: Math.max(screen.sizes.mark, (formScroll.contentHeight - implicitHeight) / 2)
                    }
                }
            }
        }
    }

    // Below 860 px: one scrolling column, the brand panel as a band across the top.
    Component {
        id: narrowLayout
        Flickable {
            id: column
            anchors.fill: parent
            contentHeight: band.height + narrowForm.implicitHeight + 2 * screen.sizes.gapHuge
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            BrandPanel {
                id: band
                band: true
                width: column.width
                height: screen.sizes.bandHeight
            }
            Form {
                id: narrowForm
                y: band.height + screen.sizes.gapHuge
                width: Math.min(screen.sizes.formWidth, column.width - screen.sizes.margin)
                anchors.horizontalCenter: parent.horizontalCenter
            }
        }
    }

    // The layout of the width class; a change of it builds the other one anew.
    Repeater {
        model: 1
        delegate: screen.wide ? wideLayout : narrowLayout
    }

    // The window can be moved and closed from this screen.
    TitleBarSpacer {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: screen.sizes.titleBarHeight
        buttons: true
        dark: true
    }

    // The QR scanner over the whole screen (its button shows only in the handheld flavour). A link
    // it found fills the form and connects; going back changes nothing.
    property Item scanPage: null
    function openScanner() {
        if (!screen.scanPage) screen.scanPage = scannerPage.createObject(screen);
    }
    function closeScanner() {
        if (screen.scanPage) screen.scanPage.destroy();
        screen.scanPage = null;
    }
    Component {
        id: scannerPage
        QrScanScreen {
            anchors.fill: parent
            onLinkFound: (server, code) => {
                screen.closeScanner();
                screen.form.useScannedLink(server, code);
            }
            onDismissed: screen.closeScanner()
        }
    }
}
