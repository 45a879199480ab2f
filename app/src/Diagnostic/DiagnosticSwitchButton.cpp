/*
 * Turns one check box into a two-part switch, where checked means the left segment is selected and
 * unchecked the right one. Mouse, hover and keyboard handlers first update the checked or hovered
 * state, then call onSwitchToggled, which picks a style and has setAsHumanReadable rebuild both
 * label style sheets. The mouse press and nextCheckState also emit outputViewModeChanged, as the
 * last step after the restyle, so a receiver that reads isChecked gets the new value.
 */
#include "DiagnosticSwitchButton.h"

#include <QMouseEvent>

#include "DiagnosticSwitchButtonForm.h"

namespace {
// Each segment rounds just its outer corners, so the two meet in a straight edge. Every fragment
// must end in a semicolon, since a corner fragment and a colour fragment are joined inside one
// QLabel rule.
const char* const kLeftCorner =
    "text-align: center;padding: 0px 16px 0px 16px;border-top-left-radius: 12px;border-bottom-left-radius: 12px;";
const char* const kRightCorner =
    "text-align: center;padding: 0px 16px 0px 16px;border-top-right-radius: 12px;border-bottom-right-radius: 12px;";
// Used for the normal, hover and press styles alike: the selected segment does not react to the
// pointer, only the other one does.
const char* const kOn = "border: 1px solid #006CE1;background-color: #006CE1;color: #FFFFFF;";
const char* const kOffNormal = "border: 1px solid #248DFF;background-color: #000000;color: #248DFF;";
const char* const kOffHover = "border: 1px solid #0051A8;background-color: #0051A8;color: #FFFFFF;";
const char* const kOffPress = "border: 1px solid #003A7A;background-color: #003A7A;color: #FFFFFF;";
const char* const kOnDisable = "border: 1px solid #666666;background-color: #666666;color: #262626;";
const char* const kOffDisable = "border: 1px solid #666666;background-color: #000000;color: #666666;";

void append(QString* text, const char* fragment) {
    if (text) text->append(QLatin1String(fragment));
}

// The fragment of a segment for its selection and the style; nothing for a
// style outside the four.
void colours(QString* text, bool selected, DiagnosticSwitchButton::StyleType type) {
    using S = DiagnosticSwitchButton;
    switch (type) {
        case S::NormalStyle:
            selected ? S::setOnNormalStyle(text) : S::setOffNormalStyle(text);
            break;
        case S::HoverStyle:
            selected ? S::setOnHoverStyle(text) : S::setOffHoverStyle(text);
            break;
        case S::PressStyle:
            selected ? S::setOnPressStyle(text) : S::setOffPressStyle(text);
            break;
        case S::DisableStyle:
            selected ? S::setOnDisableStyle(text) : S::setOffDisableStyle(text);
            break;
    }
}
}  // namespace

DiagnosticSwitchButton::DiagnosticSwitchButton(QWidget* parent)
    : QCheckBox(parent), ui_(std::make_unique<Ui_DiagnosticSwitchButton>()) {
    // The labels must exist before the first restyle. setChecked does not pass through
    // nextCheckState, so the colours have to be applied by the explicit call below.
    ui_->setupUi(this);
    hovered_ = false;
    setChecked(true);
    onSwitchToggled();
}

DiagnosticSwitchButton::~DiagnosticSwitchButton() = default;

// The right segment always gets the opposite selection of the left. For example, true with
// HoverStyle gives the left label kOn and the right label kOffHover. Each call builds the sheets
// anew, so nothing of the former style remains.
void DiagnosticSwitchButton::setAsHumanReadable(bool humanReadable, DiagnosticSwitchButton::StyleType type) {
    QString left = QStringLiteral("QLabel{");
    setLeftCornerStyle(&left);
    colours(&left, humanReadable, type);
    left += QLatin1Char('}');
    QString right = QStringLiteral("QLabel{");
    setRightCornerStyle(&right);
    colours(&right, !humanReadable, type);
    right += QLatin1Char('}');
    ui_->HumanReadableLabel->setStyleSheet(left);
    ui_->HexDataLabel->setStyleSheet(right);
}

void DiagnosticSwitchButton::onSwitchToggled() {
    // Disabled wins over hovered, so a disabled switch stays grey under the pointer.
    const StyleType type = !isEnabled() ? DisableStyle : hovered_ ? HoverStyle : NormalStyle;
    setAsHumanReadable(isChecked(), type);
}

void DiagnosticSwitchButton::mousePressEvent(QMouseEvent* event) {
    // The base handling is left out: a press switches at once, arms no click.
    if (isEnabled()) setChecked(!isChecked());
    // setChecked bypasses nextCheckState, so the restyle and the signal are needed here, and a
    // press signals once. Qt passes a double click's second press here too, which switches back.
    onSwitchToggled();
    emit outputViewModeChanged();
    event->accept();
}

void DiagnosticSwitchButton::enterEvent(QEnterEvent* event) {
    // Must be set before the restyle, which reads it.
    hovered_ = true;
    onSwitchToggled();
    QCheckBox::enterEvent(event);
}

void DiagnosticSwitchButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    onSwitchToggled();
    QCheckBox::leaveEvent(event);
}

// Qt calls this for the space key and for click(). The base call flips the state and has to come
// first, because the restyle reads isChecked.
void DiagnosticSwitchButton::nextCheckState() {
    QCheckBox::nextCheckState();
    onSwitchToggled();
    emit outputViewModeChanged();
}

void DiagnosticSwitchButton::setLeftCornerStyle(QString* text) { append(text, kLeftCorner); }
void DiagnosticSwitchButton::setRightCornerStyle(QString* text) { append(text, kRightCorner); }
void DiagnosticSwitchButton::setOnNormalStyle(QString* text) { append(text, kOn); }
void DiagnosticSwitchButton::setOffNormalStyle(QString* text) { append(text, kOffNormal); }
void DiagnosticSwitchButton::setOnHoverStyle(QString* text) { append(text, kOn); }
void DiagnosticSwitchButton::setOffHoverStyle(QString* text) { append(text, kOffHover); }
void DiagnosticSwitchButton::setOnPressStyle(QString* text) { append(text, kOn); }
void DiagnosticSwitchButton::setOffPressStyle(QString* text) { append(text, kOffPress); }
void DiagnosticSwitchButton::setOnDisableStyle(QString* text) { append(text, kOnDisable); }
void DiagnosticSwitchButton::setOffDisableStyle(QString* text) { append(text, kOffDisable); }
