// Every kit widget in its states in one window on a real X server, saved as
// a screenshot and checked for what a person would see: the texts are
// there, the items are on screen, and known points show the kit's colours.
//   panelapp_kit_gallery OUT.png
#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <cstdio>
#include <functional>

#include "CircleFrame.h"
#include "ClickableLabel.h"
#include "ManualClock.h"
#include "TeskButton.h"
#include "TeskCheckBox.h"
#include "TeskComboBox.h"
#include "TeskDialog.h"
#include "TeskScrollBar.h"
#include "TeskSliderWidget.h"
#include "TeskSwitch.h"
#include "TeskSwitchButton.h"
#include "TeskTextBox.h"
#include "TeskTextIconButton.h"
#include "TeskToast.h"
#include "TeskToolTip.h"
#include "screen_checks.h"

namespace {

// The toast's icon covers x 8 to 47 of its text label, so the 50px left padding keeps the words
// clear of it. The toast box check near the end of main expects this background colour; change
// both together.
const char* const kToastSheet =
    "background-color: #1F3A5C; color: #F5F5F5; border: 1px solid #248DFF; border-radius: 4px; padding-top: 12px; "
    "padding-left: 50px;";

using Checks = kittest::ScreenChecks;

// The parent owns the label, so callers may drop the result. Each caption gets the same 300 by 20
// area, whatever the length of its text.
QLabel* caption(QWidget* parent, const QString& text, int x, int y) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, 300, 20);
    label->setStyleSheet("color: #CCCCCC;");
    return label;
}

// Hands back the widget with its own type, so a widget can be created and placed in one expression
// and the result still offers its class's setters.
template <typename W>
W* place(W* w, int x, int y, int width, int height) {
    w->setGeometry(x, y, width, height);
    return w;
}

}  // namespace

// Builds the widgets, shows the window, takes one screenshot and then runs the checks on that
// picture. The exit code is 0 when every check passed, 1 when the style, the window, the
// screenshot or a check failed, and 2 for wrong arguments. The widgets made with new belong to the
// window, which is declared after the application object and therefore destroyed before it.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    if (!kittest::applyKitStyle(app)) return 1;
    ManualClock clock;  // the toast stays up and the tool tip shown

    // Without a frame no title bar takes up part of the screenshot, and the window's corner can
    // sit at the screen's origin.
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setGeometry(0, 0, 1240, 760);

    // Buttons.
    caption(&window, "Buttons", 20, 10);
    auto* save = place(new TeskButton(&window), 20, 36, 120, 32);
    save->setText("Save");
    auto* cancel = place(new TeskButton(&window), 150, 36, 120, 32);
    cancel->SetButtonStyle(TeskButton::Basic);
    cancel->setText("Cancel");
    auto* remove = place(new TeskButton(&window), 280, 36, 120, 32);
    remove->SetButtonStyle(TeskButton::Error);
    remove->setText("Delete");
    auto* apply = place(new TeskButton(&window), 410, 36, 120, 32);
    apply->setText("Apply");
    apply->setEnabled(false);
    auto* add = place(new TeskTextIconButton(&window), 540, 36, 200, 32);
    add->setIcon(QIcon(":/resources/images/file.png"));
    add->setText("Add application");

    // Check boxes and switches.
    caption(&window, "Check boxes and switches", 20, 84);
    // Three states side by side: unchecked, checked, and checked but disabled. The colour checks
    // below read one point in each.
    auto* monday = place(new TeskCheckBox(&window), 20, 110, 130, 21);
    monday->setText("Monday");
    auto* tuesday = place(new TeskCheckBox(&window), 160, 110, 130, 21);
    tuesday->setText("Tuesday");
    tuesday->setChecked(true);
    auto* wednesday = place(new TeskCheckBox(&window), 300, 110, 140, 21);
    wednesday->setText("Wednesday");
    wednesday->setChecked(true);
    wednesday->setEnabled(false);
    auto* switchOff = place(new TeskSwitch(&window), 460, 110, 40, 20);
    auto* switchOn = new TeskSwitch(&window);
    switchOn->setText("Enabled");
    switchOn->setChecked(true);
    // The size hint is read after the text is set. The text check below searches from x 48 to the
    // right edge, so the switch has to be wider than the 40 pixels the other two get.
    switchOn->setGeometry(QRect(QPoint(520, 110), switchOn->sizeHint()));
    auto* switchGrey = place(new TeskSwitch(&window), 660, 110, 40, 20);
    switchGrey->setChecked(true);
    switchGrey->setEnabled(false);

    // Two-segment switches.
    caption(&window, "Segment switches", 20, 146);
    // True selects the right segment, "Automatic": in a width of 240 it starts at x 120, and the
    // check reads x 124. The grey switch below keeps its initial value and is read at x 20, in the
    // left segment.
    auto* segments = place(new TeskSwitchButton(&window), 20, 172, 240, 32);
    segments->setSwitchText("Manual", "Automatic");
    segments->setSwitchValue(true);
    auto* segmentsGrey = place(new TeskSwitchButton(&window), 280, 172, 240, 32);
    segmentsGrey->setSwitchText("Off", "On");
    segmentsGrey->setEnabled(false);

    // Slider row.
    auto* slider = place(new TeskSliderWidget(&window), 20, 220, 600, 190);
    slider->setSliderTitle("Fan speed");
    slider->setSwitchVisiable(true);
    // The texts go in before the value because the switch takes its text when its state changes;
    // set afterwards, they would not show until the next change. Likewise the range comes before
    // the value, which the slider clamps to the range in force.
    slider->setSwitchText("On", "Off");
    slider->setSliderRange(30, 300);
    slider->setSliderValue(120);
    slider->setSwitchValue(true);

    // Combo box, text boxes, scroll bars, dots, label.
    caption(&window, "Fields", 660, 146);
    auto* combo = place(new TeskComboBox(&window), 660, 172, 240, 36);
    combo->addItems({"Every day", "Weekdays", "Weekends"});
    combo->setCurrentIndex(1);
    auto* address = place(new TeskTextBox(&window), 660, 220, 240, 56);
    // 300 is above 255, so the address fits the error text, but it is setErrorText that brings up
    // the message. This box is 56 high against 40 for the one without an error.
    address->setEditText("192.168.1.300");
    address->setErrorText("Invalid address");
    auto* name = place(new TeskTextBox(&window), 660, 290, 240, 40);
    name->setPlaceholderText("Device name");
    // The scroll bars and the placeholder field are there for whoever looks at the picture; the
    // checks below do not read them.
    auto* vertical = place(new TeskScrollBar(&window), 920, 172, 18, 200);
    vertical->setRange(0, 100);
    auto* horizontal = place(new TeskScrollBar(Qt::Horizontal, &window), 950, 172, 200, 18);
    horizontal->setRange(0, 100);
    // The dots are painted from this array and later checked against it by the same index, so a
    // new colour needs changing here alone. They stand 24 apart, at x 950, 974, 998 and 1022.
    const QColor dotColours[] = {QColor("#248DFF"), QColor("#FAE57D"), QColor("#E75B4B"), QColor("#6FC371")};
    std::vector<CircleFrame*> dots;
    for (int i = 0; i < 4; ++i) {
        auto* dot = place(new CircleFrame(&window), 950 + i * 24, 220, 12, 12);
        dot->color = dotColours[i];
        dots.push_back(dot);
    }
    auto* details = place(new ClickableLabel(&window), 950, 250, 200, 20);
    details->setText("Details");

    // Tool tip, as the pages use it: a plain child with a legend.
    auto* tip = new TeskToolTip(TeskToolTip::ArrowLeft, &window);
    // Clearing the flags turns the dialog window into an ordinary child, placed in the window's
    // coordinates. Changing the flags of a window also hides it, hence the separate show call
    // further down.
    tip->setWindowFlags(Qt::WindowFlags());
    tip->setTitle("Application status");
    // The layout and its widgets start without a parent; setUserDefineList passes them to the tool
    // tip, so nothing here deletes them.
    auto* legend = new QHBoxLayout;
    auto* legendDot = new CircleFrame;
    legendDot->setFixedSize(12, 12);
    legendDot->color = QColor("#248DFF");
    legend->addWidget(legendDot);
    legend->addWidget(new QLabel("Running"));
    legend->addStretch();
    tip->setUserDefineList(legend);
    tip->setGeometry(920, 290, 300, 120);

    // Dialog look, embedded so it shares the screenshot.
    auto* dialog = new TeskDialog("", &window);
    dialog->setWindowFlags(Qt::WindowFlags());
    auto* dialogRow = new QHBoxLayout;
    auto* dialogText = new QLabel("Save the settings?");
    // Lets the panel's colour show between the letters.
    dialogText->setStyleSheet("background: transparent;");
    dialogRow->addWidget(dialogText);
    dialog->AddBoxLayoutToCenterWidgetVertically(dialogRow);
    dialog->setGeometry(20, 420, 600, 310);

    window.show();
    // show returns at once, whereas exec would wait here for an answer and the screenshot would
    // never be taken.
    dialog->show();
    tip->show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "the window was never shown\n");
        return 1;
    }
    // Shown once the window is on screen. The toast is then looked up as a child of the window,
    // and the pointer is null if none was made.
    TeskToast::showToast(":/resources/images/toast_success.png", "Settings saved", kToastSheet, &window, 300, -40);
    auto* toast = window.findChild<TeskToast*>();
    clock.advance(1000);
    // Runs the event loop for 300 ms so that pending paint events are handled before the screen is
    // read.
    QTest::qWait(300);

    const QImage shot = kittest::saveScreen(argv[1]);
    if (shot.isNull()) return 1;

    // Points and rectangles are in the coordinates of the widget passed along: (60, 4) in the Save
    // button at (20, 36) is (80, 40) in the window.
    Checks c(shot);
    // Texts and visible items.
    c.visibleText(save, "Save", save->text());
    c.visibleText(cancel, "Cancel", cancel->text());
    c.visibleText(remove, "Delete", remove->text());
    c.visibleText(apply, "Apply", apply->text());
    c.visibleText(add, "Add application", add->text());
    c.visibleText(monday, "Monday", monday->text());
    c.visibleText(tuesday, "Tuesday", tuesday->text());
    c.visibleText(wednesday, "Wednesday", wednesday->text());
    c.visibleText(switchOn, "Enabled", switchOn->text());
    c.visibleText(segments->findChild<QLabel*>("rightLabel"), "Automatic",
                  segments->findChild<QLabel*>("rightLabel")->text());
    c.visibleText(slider->findChild<QLabel*>("Title"), "Fan speed", slider->findChild<QLabel*>("Title")->text());
    c.visibleText(slider->findChild<QLineEdit*>("LineEdit"), "120", slider->findChild<QLineEdit*>("LineEdit")->text());
    c.visibleText(combo, "Weekdays", combo->currentText());
    c.visibleText(address, "192.168.1.300", address->editText());
    c.visibleText(details, "Details", details->text());
    c.visibleText(tip, "Application status", tip->title());
    c.visibleText(dialogText, "Save the settings?", dialogText->text());
    // A missing toast counts as a failed check; the guards here and at the toast box check keep
    // the null pointer from being used.
    c.expect(toast && toast->isVisible(), "the toast is not shown");
    if (toast)
        c.visibleText(toast->findChild<QLabel*>("Text"), "Settings saved", toast->findChild<QLabel*>("Text")->text());

    // Colours at known points.
    const QColor black("#000000"), text("#F5F5F5"), grey("#666666");
    c.colourAt(&window, QPoint(1230, 750), black, "backdrop");
    // Halfway along the button but just 4 pixels down, above the letters, so the point shows the
    // fill and not the text.
    c.colourAt(save, QPoint(60, 4), QColor("#006CE1"), "Importance button fill");
    c.showsColour(save, save->rect(), QColor("#FFFFFF"), "Importance button text", 30);
    c.colourAt(cancel, QPoint(60, 0), QColor("#248DFF"), "Basic button border");
    // Border and text share one colour, so the border must be left out of the search. For 120 by
    // 32 the rectangle shrinks to x 20 to 99 and y 6 to 25.
    c.showsColour(cancel, cancel->rect().adjusted(20, 6, -20, -6), QColor("#248DFF"), "Basic button text");
    c.colourAt(remove, QPoint(60, 0), QColor("#E75B4B"), "Error button border");
    c.colourAt(apply, QPoint(60, 4), grey, "disabled button fill");
    c.showsColour(add, add->rect(), QColor(36, 141, 255), "text-icon button text");
    c.colourAt(monday, QPoint(0, 10), text, "check box outline");
    // Row 18 is inside the box but below the check mark, which would otherwise hide the fill.
    c.colourAt(tuesday, QPoint(10, 18), QColor(0, 81, 225), "checked box fill");
    c.showsColour(tuesday, QRect(28, 0, 100, 21), text, "check box text");
    c.colourAt(wednesday, QPoint(10, 18), grey, "disabled checked box fill");
    c.colourAt(switchOff, QPoint(10, 10), text, "switch knob off");
    c.colourAt(switchOn, QPoint(8, 10), QColor("#006CE1"), "switch track on");
    // The knob is read at x 10 when off and x 30 when on, the two ends of a 40 pixel track; x 8
    // then shows the track the knob has left.
    c.colourAt(switchOn, QPoint(30, 10), text, "switch knob on");
    c.showsColour(switchOn, QRect(48, 0, switchOn->width() - 48, 20), text, "switch text");
    c.colourAt(switchGrey, QPoint(8, 10), grey, "disabled switch track");
    c.colourAt(segments, QPoint(124, 6), QColor("#006CE1"), "selected segment");
    c.colourAt(segmentsGrey, QPoint(20, 16), grey, "disabled selected segment");
    c.showsColour(slider, slider->rect(), QColor("#248DFF"), "slider filled part", 10);
    c.showsColour(address, address->rect(), QColor("#E75B4B"), "error line", 30);
    c.showsColour(combo, combo->rect(), QColor("#CCCCCC"), "combo box outline", 10);
    for (int i = 0; i < 4; ++i) c.colourAt(dots[i], QPoint(6, 6), dotColours[i], "dot");
    c.colourAt(tip, QPoint(150, 100), QColor(38, 38, 38), "tool tip box");
    c.colourAt(tip, QPoint(14, 57), QColor(38, 38, 38), "tool tip arrow");
    c.colourAt(dialog, QPoint(5, 5), black, "dialog backdrop");
    // The point is relative to the panel itself, so the check does not depend on where the
    // dialog's layout puts it.
    c.colourAt(dialog->findChild<QWidget*>("centerwidget"), QPoint(10, 10), QColor("#262626"), "dialog panel");
    c.showsColour(dialogText, dialogText->rect(), text, "dialog text", 30);
    if (toast) c.colourAt(toast, QPoint(540, 40), QColor("#1F3A5C"), "toast box");

    std::printf("screenshot: %s\n", argv[1]);
    std::printf("gallery: %d passed, %d failed\n", c.count() - c.failed(), c.failed());
    std::fflush(stdout);
    return c.failed() == 0 ? 0 : 1;
}
