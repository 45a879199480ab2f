/*
 * Builds the result view of a diagnostic command onto a host widget, entirely in the constructor.
 * Widgets are created as children of the host, while layouts and spacers pass to the host's grid
 * layout as they are added, so the holder's members are plain pointers that stay valid only while
 * the host lives. The grid has three rows: the title, error line and view switch on top, two text
 * views sharing the middle cell, and a strip of space below. No behaviour is wired here; whoever
 * creates the holder fills the views, connects the switch and decides which view is visible.
 */
#include "DiagnosticCmdOutputWidget.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QTextEdit>
#include <QVBoxLayout>

#include "DiagnosticSwitchButton.h"

namespace {
// Neither style has a selector, so its rules reach the text view's child widgets as well as the
// view itself.
const char* const kTextViewStyle =
    "background-color:#262626;\ncolor:#F5F5F5;\nborder: 1px solid;\nborder-radius: 4px;\npadding: 12px 16px 12px 16px;";
const char* const kErrorOutputStyle =
    "background-color: transparent;\ncolor:#F5F5F5;\nborder: 1px solid;\nborder-radius:5px;\nborder-color: transparent;";

// The weight arrives as an int, and the cast is needed because C++ does not convert an int to the
// QFont::Weight enum by itself.
QFont segoe(int points, int weight = QFont::Normal) {
    QFont font;
    font.setFamilies({QStringLiteral("Segoe UI")});
    font.setPointSize(points);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

// The result has no owner until addItem hands it to a layout, which then deletes it. A Fixed
// direction keeps exactly the given size, Minimum may grow beyond it, and Expanding takes up spare
// room.
QSpacerItem* spacer(int w, int h, QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical) {
    return new QSpacerItem(w, h, horizontal, vertical);
}

// The host becomes the parent, so it deletes the view. Each later child is stacked above the
// earlier ones, which makes the order of calls matter for views that share a cell.
QTextEdit* textView(QWidget* host, const char* name, const char* style, bool readOnly) {
    auto* view = new QTextEdit(host);
    view->setObjectName(name);
    view->setStyleSheet(style);
    view->setReadOnly(readOnly);
    return view;
}
}  // namespace

// The host must not be null, as it is used at once, and must not have a layout yet, because Qt
// refuses to install a second one. The holder passes nullptr to its own base and so stays outside
// the host's widget tree.
DiagnosticCmdOutputWidget::DiagnosticCmdOutputWidget(QWidget* hostWidget) : QWidget(nullptr) {
    QWidget* host = hostWidget;
    // A host that already has a name keeps it, so lookups and style rules that use that name go on
    // working.
    if (host->objectName().isEmpty()) host->setObjectName("CmdOutputWidget");
    host->resize(1156, 326);
    const QFont titleFont = segoe(12, QFont::Bold);
    const QFont lineFont = segoe(10);
    using P = QSizePolicy;

    gridLayout = new QGridLayout(host);
    gridLayout->setObjectName("gridLayout");
    gridLayout->setSpacing(0);

    // Row 0: the title, error line and switch.
    VLayoutTopAll = new QVBoxLayout();
    VLayoutTopAll->setObjectName("VLayoutTopAll");
    HLayoutTopRegion = new QHBoxLayout();
    HLayoutTopRegion->setObjectName("HLayoutTopRegion");
    HLayoutTopRegion->setSpacing(0);

    VLayoutTopLeft = new QVBoxLayout();
    VLayoutTopLeft->setObjectName("VLayoutTopLeft");
    VLayoutTopLeft->setSpacing(0);
    HLayoutResultTitle = new QHBoxLayout();
    HLayoutResultTitle->setObjectName("HLayoutResultTitle");
    HLayoutResultTitle->setSpacing(0);
    ResultLabel = new QLabel(host);
    ResultLabel->setObjectName("ResultLabel");
    ResultLabel->setFont(titleFont);
    ResultLabel->setStyleSheet("font-color: #F5F5F5;");
    ResultLabel->setText("Result");
    HLayoutResultTitle->addWidget(ResultLabel);
    spacerResultTitle = spacer(270, 20, P::Fixed, P::Minimum);
    HLayoutResultTitle->addItem(spacerResultTitle);
    VLayoutTopLeft->addLayout(HLayoutResultTitle);
    spacerUnderTitle = spacer(20, 8, P::Minimum, P::Fixed);
    VLayoutTopLeft->addItem(spacerUnderTitle);

    HLayoutErrorDisplay = new QHBoxLayout();
    HLayoutErrorDisplay->setObjectName("HLayoutErrorDisplay");
    HLayoutErrorDisplay->setSpacing(0);
    ErrorCodeLabel = new QLabel(host);
    ErrorCodeLabel->setObjectName("ErrorCodeLabel");
    ErrorCodeLabel->setSizePolicy(P::Fixed, P::Fixed);
    ErrorCodeLabel->setMinimumSize(80, 20);
    ErrorCodeLabel->setFont(lineFont);
    ErrorCodeLabel->setStyleSheet("font-color: #CCCCCC;");
    ErrorCodeLabel->setText("Error Code :");
    HLayoutErrorDisplay->addWidget(ErrorCodeLabel);
    ErrorOutput = textView(host, "ErrorOutput", kErrorOutputStyle, true);
    ErrorOutput->setSizePolicy(P::Fixed, P::Fixed);
    ErrorOutput->setMinimumSize(260, 20);
    ErrorOutput->setFont(lineFont);
    ErrorOutput->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ErrorOutput->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    HLayoutErrorDisplay->addWidget(ErrorOutput);
    VLayoutTopLeft->addLayout(HLayoutErrorDisplay);
    spacerUnderError = spacer(20, 5, P::Minimum, P::Fixed);
    VLayoutTopLeft->addItem(spacerUnderError);
    HLayoutTopRegion->addLayout(VLayoutTopLeft);

    // The only item here that expands sideways: it takes the spare width and pushes the title
    // block to the left and the switch to the right.
    spacerTopMiddle = spacer(40, 20, P::Expanding, P::Minimum);
    HLayoutTopRegion->addItem(spacerTopMiddle);

    VLayoutTopRight = new QVBoxLayout();
    VLayoutTopRight->setObjectName("VLayoutTopRight");
    // Takes the spare height above the switch, so the switch line sits at the bottom of the top
    // region, 20 px above its edge.
    spacerAboveSwitch = spacer(20, 10, P::Minimum, P::Expanding);
    VLayoutTopRight->addItem(spacerAboveSwitch);
    HLayoutSwitchLine = new QHBoxLayout();
    HLayoutSwitchLine->setObjectName("HLayoutSwitchLine");
    ViewByLabel = new QLabel(host);
    ViewByLabel->setObjectName("ViewByLabel");
    ViewByLabel->setSizePolicy(P::Fixed, P::Fixed);
    ViewByLabel->setMinimumSize(60, 24);
    ViewByLabel->setFont(lineFont);
    ViewByLabel->setStyleSheet("color:#CCCCCC");
    ViewByLabel->setText("View by");
    HLayoutSwitchLine->addWidget(ViewByLabel);
    SwitchButton = new DiagnosticSwitchButton(host);
    SwitchButton->setObjectName("SwitchButton");
    SwitchButton->setMinimumSize(240, 24);
    // Checked stands for the readable view, matching the view stacked in front below. It is set
    // before any caller can connect to this switch, so no slot of theirs runs for it.
    SwitchButton->setChecked(true);
    SwitchButton->setTristate(false);
    HLayoutSwitchLine->addWidget(SwitchButton);
    VLayoutTopRight->addLayout(HLayoutSwitchLine);
    spacerUnderSwitch = spacer(20, 20, P::Minimum, P::Fixed);
    VLayoutTopRight->addItem(spacerUnderSwitch);
    HLayoutTopRegion->addLayout(VLayoutTopRight);

    VLayoutTopAll->addLayout(HLayoutTopRegion);
    spacerTopAll = spacer(20, 10, P::Minimum, P::Fixed);
    VLayoutTopAll->addItem(spacerTopAll);
    gridLayout->addLayout(VLayoutTopAll, 0, 0);

    // Row 1: both text views in one cell, the readable one in front.
    CommandOutput = textView(host, "CommandOutput", kTextViewStyle, true);
    gridLayout->addWidget(CommandOutput, 1, 0);
    // Created after CommandOutput, and therefore drawn over it while both are visible. Swapping
    // the two creations would put the hexadecimal view in front.
    HumanRedableOutput = textView(host, "HumanRedableOutput", kTextViewStyle, false);
    gridLayout->addWidget(HumanRedableOutput, 1, 0);

    // Row 2: a little room below.
    VLayoutBottom = new QVBoxLayout();
    VLayoutBottom->setObjectName("VLayoutBottom");
    spacerBottom = spacer(20, 24, P::Minimum, P::Fixed);
    VLayoutBottom->addItem(spacerBottom);
    gridLayout->addLayout(VLayoutBottom, 2, 0);

    // Spare height is shared 10 : 55 : 1, so the text views get most of it. One part in 66 of the
    // 326 px is under 5 px, less than the fixed 24 px spacer in row 2, so the spacer sets that
    // row's height.
    gridLayout->setRowStretch(0, 10);
    gridLayout->setRowStretch(1, 55);
    gridLayout->setRowStretch(2, 1);
}
