/*
 * Builds the bar's row of widgets in code and ties the buttons to the bar's signals. The
 * constructor first lets setupUi() create the widgets, then makes the options menu, connects
 * everything and last applies the stored setting. Minimise, maximise and close presses are passed
 * straight on as signals, while the options press opens the menu. The check mark of action_ holds
 * the restart choice, and a change of it by the user, by setAlwayShow() or by the stored setting
 * goes out as autoRunApp.
 */
#include "Titlebar.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPixmap>

#include "ShellSettings.h"
#include "TitleButton.h"

namespace {
const char* const kMenuStyle =
    "QMenu { color: #F5F5F5; background-color: #262626; }"
    "QMenu::item:selected { background: #006CE1; }"
    "QMenu::right-arrow { image: url(:/resources/images/next.png); padding: -4px -4px -4px -4px; }"
    "QMenu::item:checked{ color: #248DFF; }"
    "QMenu::item:checked:selected { color: #F5F5F5; background-color: #006CE1; }";

// The parent widget owns the button. With the Fixed policy the layout does not stretch it, and the
// minimum keeps it at 48 by 32 or more, so four buttons take at least 192 pixels of width.
TitleButton* newButton(QWidget* parent, const char* name, const char* pixmap) {
    auto* button = new TitleButton(parent);
    button->setObjectName(name);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setMinimumSize(48, 32);
    button->setBaseSize(48, 32);
    button->setPixmap(QPixmap(pixmap));
    button->setAlignment(Qt::AlignCenter);
    return button;
}
}  // namespace

// The order of the add calls is the order on screen from left to right. retranslateUi() runs last
// because it writes to appname, which must exist by then.
void Ui_Titlebar::setupUi(QWidget* bar) {
    if (bar->objectName().isEmpty()) bar->setObjectName("Titlebar");
    bar->resize(500, 32);
    bar->setMaximumHeight(32);
    bar->setBaseSize(1280, 32);
    bar->setAutoFillBackground(true);
    titleLayout = new QHBoxLayout(bar);
    titleLayout->setSpacing(0);
    titleLayout->setObjectName("titleLayout");
    titleLayout->setSizeConstraint(QLayout::SetMaximumSize);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    leftSpacer = new QSpacerItem(16, 20, QSizePolicy::Fixed, QSizePolicy::Minimum);
    titleLayout->addItem(leftSpacer);
    appicon = new QLabel(bar);
    appicon->setObjectName("appicon");
    appicon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    appicon->setMinimumSize(20, 20);
    appicon->setBaseSize(20, 20);
    appicon->setStyleSheet("border-radius: 4px;");
    appicon->setPixmap(QPixmap(":/resources/images/app-icon.png"));
    titleLayout->addWidget(appicon);
    iconSpacer = new QSpacerItem(8, 20, QSizePolicy::Fixed, QSizePolicy::Minimum);
    titleLayout->addItem(iconSpacer);
    appname = new QLabel(bar);
    appname->setObjectName("appname");
    titleLayout->addWidget(appname);
    // The one Expanding item takes the surplus width and so keeps the buttons at the right edge.
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    titleLayout->addItem(horizontalSpacer);
    optionBtn = newButton(bar, "optionBtn", ":/resources/images/more_vertical.png");
    titleLayout->addWidget(optionBtn);
    minBtn = newButton(bar, "minBtn", ":/resources/images/minimize.png");
    titleLayout->addWidget(minBtn);
    maxBtn = newButton(bar, "maxBtn", ":/resources/images/maximize.png");
    titleLayout->addWidget(maxBtn);
    closeBtn = newButton(bar, "closeBtn", ":/resources/images/close.png");
    closeBtn->setAutoFillBackground(false);
    titleLayout->addWidget(closeBtn);
    retranslateUi(bar);
}

void Ui_Titlebar::retranslateUi(QWidget*) {
    appname->setText(QCoreApplication::translate("Titlebar", "TESK Korv Suite", nullptr));
}

Titlebar::Titlebar(QWidget* parent) : QWidget(parent), ui_(new Ui_Titlebar) {
    ui_->setupUi(this);
    menu_ = new QMenu();
    menu_->setStyleSheet(kMenuStyle);
    QMenu* preferences = new QMenu("Preferences", menu_);
    menu_->addMenu(preferences);
    action_ = new QAction("Always show TESK Korv Suite on system restart");
    QIcon icon;
    // The checked state has its own picture for hover; the unchecked one has a single picture,
    // which Qt also uses when the item is active.
    icon.addPixmap(QPixmap(":/resources/images/pre_check.png"), QIcon::Normal, QIcon::On);
    icon.addPixmap(QPixmap(":/resources/images/pre_check_hover.png"), QIcon::Active, QIcon::On);
    icon.addPixmap(QPixmap(":/resources/images/pre_uncheck.png"), QIcon::Normal, QIcon::Off);
    action_->setIcon(icon);
    action_->setCheckable(true);
    preferences->addAction(action_);

    connect(ui_->closeBtn, &TitleButton::clicked, this, &Titlebar::closeBtnClicked);
    connect(ui_->maxBtn, &TitleButton::clicked, this, &Titlebar::maxBtnClicked);
    connect(ui_->minBtn, &TitleButton::clicked, this, &Titlebar::minBtnClicked);
    connect(ui_->optionBtn, &TitleButton::clicked, this, &Titlebar::showOptions);
    connect(action_, &QAction::toggled, this, &Titlebar::autoRunApp);
    // While the menu is open the button may not get the release or leave event that clears its
    // pressed colour, so closing the menu clears it.
    connect(menu_, &QMenu::aboutToHide, this, [this] { ui_->optionBtn->setStyleSheet(QString()); });

    // A null pointer or a zero first entry leaves the action unchecked. The connection above
    // already exists, so checking it here emits autoRunApp during construction, before a caller
    // can have connected to the new bar.
    const int* advanced = shell::settings().getAdvanceSetting();
    if (advanced && advanced[0] != 0) action_->setChecked(true);
}

// Neither the menu nor the action has a parent, so both are deleted here; the preferences submenu
// goes with menu_. ui_ holds plain pointers, and its widgets are children of the bar, which
// QWidget's destructor frees.
Titlebar::~Titlebar() {
    delete menu_;
    delete action_;
    delete ui_;
}

// Qt emits toggled only when the state changes, so repeating the current value sends nothing,
// while a new value emits autoRunApp like a user's click.
void Titlebar::setAlwayShow(bool show) { action_->setChecked(show); }

// The button's geometry is in the bar's coordinates, hence the bar's own mapToGlobal. With the bar
// at (100, 50) on screen, 32 high, and the button at (300, 0), the result is (400, 82).
QPoint Titlebar::menuPosition() const {
    return mapToGlobal(ui_->optionBtn->geometry().topLeft()) + QPoint(0, height());
}

// popup() returns at once; the choice arrives later through the action's toggled signal.
void Titlebar::showOptions() { menu_->popup(menuPosition()); }
