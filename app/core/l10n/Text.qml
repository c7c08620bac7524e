// The app's own text label: shows `label` through tavu::tr and sets runs of Persian digits in the
// Persian digit font. Always plain text to the reader: whatever `label` holds is shown literally.
import QtQuick as Q
import Tavu.L10n

Q.Text {
    id: root

    // The English UI text (or any other text: user data keeps its content, only its digits change).
    property string label
    // The label is already the text to show (a view-model translated it): shown as it stands.
    property bool verbatim: false

    readonly property string shown: root.verbatim ? root.label : L10n.tr(root.label, L10n.revision)
    readonly property bool hasDigitRuns: L10n.hasPersianDigits(root.shown)

    text: root.hasDigitRuns ? L10n.digitMarkup(root.shown) : root.shown
    textFormat: root.hasDigitRuns ? Q.Text.StyledText : Q.Text.PlainText
    Q.Accessible.name: root.shown
}
