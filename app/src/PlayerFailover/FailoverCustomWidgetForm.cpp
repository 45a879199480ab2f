// The page's widget tree: the three views on one stacked widget.
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "ClickableLabel.h"
#include "FailoverCustomWidget.h"
#include "PlayerFailOverSetupWidget.h"

namespace {

// Creating the layout with w as its parent installs it on w, which then owns it. Qt allows one
// layout per widget, so call this once for each. Empty braces as margins mean zero on all four
// sides.
template <class Layout>
Layout* layoutOn(QWidget* w, const char* name, QMargins margins, int spacing = 0) {
    auto* layout = new Layout(w);
    layout->setObjectName(name);
    layout->setSpacing(spacing);
    layout->setContentsMargins(margins);
    return layout;
}

// Names a widget in the same expression that creates it, so that style sheets and findChild can
// reach it. The result is a plain QWidget pointer, so widgets kept as a QLabel, QFrame or other
// subclass set their name in a statement of their own instead.
QWidget* named(QWidget* w, const char* name) {
    w->setObjectName(name);
    return w;
}

// A legend item: its name and a short line in the link's look.
QWidget* legendItem(QWidget* parent, const char* name, const char* labelName, const char* text, const char* lineName,
                    const char* lineStyle) {
    auto* item = named(new QWidget(parent), name);
    auto* row = layoutOn<QHBoxLayout>(item, "row", {0, 0, 0, 0}, 4);
    auto* label = new QLabel(text, item);
    label->setObjectName(labelName);
    auto* line = new QFrame(item);
    line->setObjectName(lineName);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setStyleSheet(lineStyle);
    // Two pixels is also the width of the dotted top border in the standby and inactive styles, so
    // the border fills the whole frame. A thicker border needs a greater height here.
    line->setFixedHeight(2);
    row->addWidget(label);
    // The stretch of 1 gives the line all the width the label does not need.
    row->addWidget(line, 1);
    return item;
}

}  // namespace

// Builds the tree from the outside in. Pages join the stack in the order set-up, configuration,
// display, and their indexes 0, 1 and 2 have to agree with FailoverCustomWidget::View. The pages
// start without a parent, and the stack takes ownership when they are added. Run it once per page,
// and before placeSideMargins, which uses the layout pointers stored here.
void Ui_FailoverCustomWidget::setupUi(QWidget* page) {
    // A name the caller has already given the page is kept.
    if (page->objectName().isEmpty()) page->setObjectName("FailoverCustomWidget");
    page->resize(1280, 646);
    verticalLayout = layoutOn<QVBoxLayout>(page, "verticalLayout", {0, 0, 0, 0});
    stackedWidget = new QStackedWidget(page);
    stackedWidget->setObjectName("stackedWidget");
    verticalLayout->addWidget(stackedWidget);

    // Set-up view.
    SetupPage = named(new QWidget, "SetupPage");
    SetupPage->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The margins stay at zero only until placeSideMargins runs at the end. The layout is kept in
    // a member so that its margins can be changed later.
    auto* setupLayout = setupLayout_ = layoutOn<QVBoxLayout>(SetupPage, "verticalLayout_3", {});
    setupinsideWidget = named(new QWidget(SetupPage), "setupinsideWidget");
    auto* insideLayout = layoutOn<QVBoxLayout>(setupinsideWidget, "verticalLayout_4", {0, 0, 0, 0});
    auto* labelWidget = named(new QWidget(setupinsideWidget), "networksetupLabelWidget");
    labelWidget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* labelRow = layoutOn<QHBoxLayout>(labelWidget, "horizontalLayout_9", {0, 0, 0, 20});
    networksetupLabel = new QLabel("Network Setup", labelWidget);
    networksetupLabel->setObjectName("networksetupLabel");
    labelRow->addWidget(networksetupLabel);
    insideLayout->addWidget(labelWidget);
    networkenviormentWidget = named(new QWidget(setupinsideWidget), "networkenviormentWidget");
    networkenviormentWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    networkenviormentWidget->setAttribute(Qt::WA_StyledBackground);
    auto* envRow = layoutOn<QHBoxLayout>(networkenviormentWidget, "horizontalLayout_10", {0, 0, 0, 0});
    leftWidget = new PlayerFailOverSetupWidget(networkenviormentWidget);
    leftWidget->setObjectName("leftWidget");
    leftWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    rightWidget = named(new QWidget(networkenviormentWidget), "rightWidget");
    // With the 461 wide text block inside, these margins make the right part at least 40 + 461 +
    // 40 = 541 wide.
    auto* rightLayout = layoutOn<QVBoxLayout>(rightWidget, "verticalLayout_5", {40, 0, 40, 0});
    auto* detail = named(new QWidget(rightWidget), "setupdetailWidget");
    // The text block is at least 160 high, so with these margins the right part asks for at least
    // 188 + 160 + 188 = 536 in height.
    auto* detailLayout = layoutOn<QVBoxLayout>(detail, "verticalLayout_6", {0, 188, 0, 188});
    auto* plain = named(new QWidget(detail), "widget");
    // This widget has no layout: its two labels sit at fixed positions, and the minimum size is
    // what keeps them from being cut off. The lower label ends at 20 + 140 = 160, the minimum
    // height, and is as wide as the minimum width. Change these numbers together.
    plain->setMinimumSize(461, 160);
    setupdetailTitleLabel = new QLabel("To Enable", plain);
    setupdetailTitleLabel->setObjectName("setupdetailTitleLabel");
    setupdetailTitleLabel->setGeometry(0, 1, 271, 20);
    // Created without text, so the instructions have to be set from outside this function.
    setupdetailLabel = new QLabel(plain);
    setupdetailLabel->setObjectName("setupdetailLabel");
    setupdetailLabel->setGeometry(0, 20, 461, 140);
    setupdetailLabel->setStyleSheet("padding-top: 6px;");
    setupdetailLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setupdetailLabel->setMargin(0);
    setupdetailLabel->setIndent(0);
    detailLayout->addWidget(plain);
    rightLayout->addWidget(detail);
    // Stretch factors are shares, not percentages: the left part gets 55 of 99. At the initial
    // width of 1280, less the side margin of 40, the right part's share is 1240 * 44 / 99, about
    // 551, just above the 541 it needs.
    envRow->addWidget(leftWidget, 55);
    envRow->addWidget(rightWidget, 44);
    insideLayout->addWidget(networkenviormentWidget);
    setupLayout->addWidget(setupinsideWidget);
    stackedWidget->addWidget(SetupPage);

    // Configuration view: the drawing and the overlay lie over it unmanaged.
    ConfigPage = named(new QWidget, "ConfigPage");
    ConfigPage->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* configLayout = configLayout_ = layoutOn<QVBoxLayout>(ConfigPage, "verticalLayout_7", {});
    fullScreenMessageBox = new QFrame(ConfigPage);
    fullScreenMessageBox->setObjectName("fullScreenMessageBox");
    fullScreenMessageBox->setFrameShape(QFrame::StyledPanel);
    fullScreenMessageBox->setFrameShadow(QFrame::Raised);
    layoutOn<QVBoxLayout>(fullScreenMessageBox, "vbox_messagebox", {0, 0, 0, 0});
    configLayout->addWidget(fullScreenMessageBox);
    stackedWidget->addWidget(ConfigPage);

    // Display view.
    FailoverPage = named(new QWidget, "FailoverPage");
    FailoverPage->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* displayLayout = displayLayout_ = layoutOn<QVBoxLayout>(FailoverPage, "verticalLayout_2", {});
    scrollArea = new QScrollArea(FailoverPage);
    scrollArea->setObjectName("scrollArea");
    scrollArea->setWidgetResizable(true);
    scrollAreaWidgetContents = named(new QWidget, "scrollAreaWidgetContents");
    // Only a starting size: with widgetResizable on, the scroll area resizes its contents to the
    // viewport.
    scrollAreaWidgetContents->setGeometry(0, 0, 1258, 564);
    scrollArea->setWidget(scrollAreaWidgetContents);
    displayLayout->addWidget(scrollArea);

    LegendWidget = named(new QWidget(FailoverPage), "LegendWidget");
    // The fixed vertical policy leaves the page's spare height to the scroll area above.
    LegendWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    LegendWidget->setMinimumHeight(24);
    auto* legendRow = legendRow_ = layoutOn<QHBoxLayout>(LegendWidget, "horizontalLayout", {});
    // Takes up the spare width and so pushes the legend to the trailing edge. In a right-to-left
    // layout the row is mirrored and the legend moves to the left.
    legendRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* icons = named(new QWidget(LegendWidget), "IconWidget");
    icons->setMinimumSize(485, 25);
    auto* iconRow = layoutOn<QHBoxLayout>(icons, "horizontalLayout_7", {0, 0, 0, 0}, 12);
    // The four legend colours repeat the values of blue_, yellow_, grey_ and red_ in
    // FailoverCustomWidget, so a change has to be made in both places. Equal stretch shares the
    // width evenly: at 485, less three gaps of 12, each item gets about 112.
    iconRow->addWidget(legendItem(icons, "PrimaryWidget", "primaryLabel", "Primary", "primaryLine",
                                  "background-color: rgb(97, 173, 255);"),
                       1);
    iconRow->addWidget(legendItem(icons, "failoverWidget", "failoveerLabel", "Failover", "failoverLine",
                                  "background-color: rgb(250,229, 125);"),
                       1);
    iconRow->addWidget(legendItem(icons, "standbyWidget", "standbyLabel", "Standby", "standbyLine",
                                  "border-top: 2px dotted rgb(102,102,102);"),
                       1);
    iconRow->addWidget(legendItem(icons, "inactiveWidget", "inactiveLabel", "Inactive", "inactiveLine",
                                  "border-top: 2px dotted rgb(231,91,75);"),
                       1);
    legendRow->addWidget(icons);
    playfailoverVLine = new QFrame(LegendWidget);
    playfailoverVLine->setObjectName("playfailoverVLine");
    playfailoverVLine->setFrameShape(QFrame::VLine);
    playfailoverVLine->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    playfailoverVLine->setMinimumWidth(40);
    auto* vlineRow = layoutOn<QHBoxLayout>(playfailoverVLine, "horizontalLayout_3", {0, 0, 0, 0});
    vlineRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    legendRow->addWidget(playfailoverVLine);
    auto* led = named(new QWidget(LegendWidget), "LedStatusWidget");
    led->setMinimumSize(191, 24);
    auto* ledRow = layoutOn<QHBoxLayout>(led, "horizontalLayout_LedStatus", {0, 0, 0, 0}, 4);
    auto* ledIcon = new QLabel(led);
    ledIcon->setObjectName("ledIconLabel");
    ledIcon->setFixedWidth(24);
    ledIcon->setPixmap(QPixmap(":/resources/images/failover_led.png"));
    auto* ledText = new QLabel("LED Player Failover Status", led);
    ledText->setObjectName("ledLegendLabel");
    ledInfoLabel = new ClickableLabel(led);
    ledInfoLabel->setObjectName("ledInfoLabel");
    ledInfoLabel->setPixmap(QPixmap(":/resources/images/info.png"));
    ledInfoLabel->setAlignment(Qt::AlignCenter);
    ledRow->addWidget(ledIcon);
    ledRow->addWidget(ledText);
    ledRow->addWidget(ledInfoLabel);
    legendRow->addWidget(led);
    displayLayout->addWidget(LegendWidget);
    stackedWidget->addWidget(FailoverPage);
    stackedWidget->setCurrentIndex(0);
    // Has to come after all four layouts exist, since it dereferences each of them.
    placeSideMargins(page->isRightToLeft());
}

// Sets the margins from the left-to-right values every time instead of swapping the current ones,
// so it can be called again after a change of direction, and repeated calls give the same result.
// For example, 0, 32, 40, 24 (left, top, right, bottom) becomes 40, 32, 0, 24 for right to left.
void Ui_FailoverCustomWidget::placeSideMargins(bool rightToLeft) {
    // As left to right: the page frame keeps the sidebar's room on the leading side.
    const auto place = [rightToLeft](QLayout* layout, QMargins m) {
        layout->setContentsMargins(rightToLeft ? QMargins(m.right(), m.top(), m.left(), m.bottom()) : m);
    };
    place(setupLayout_, {0, 32, 40, 24});
    place(configLayout_, {0, 32, 40, 24});
    // The legend row lies inside this layout, so its own 40 adds to the 20 here: the legend ends
    // 60 from the page's edge, the scroll area 20.
    place(displayLayout_, {0, 32, 20, 24});
    place(legendRow_, {0, 0, 40, 0});
}
