/*
 * Lays out the sidebar's entries, gives them icons, titles and keys, and keeps one page entry
 * selected. A press on a page entry reaches notifycurrentWidgetChanged(), which collapses the
 * sidebar, moves the selection and emits the key for the page to show. The drawer and theme
 * entries have slots of their own that clear their selection at once, so they work as buttons.
 * Entries are found by object name, "sidebarItem_" plus the key, so names and keys must agree. In
 * a parent widget the sidebar also follows the parent's size and layout direction.
 */
#include "SidebarWidget.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include "SidebarItem.h"

namespace {
constexpr int kCollapsed = 56;
constexpr int kExpanded = 248;

// The name must be "sidebarItem_" followed by the menu key, since binding, hiding and selecting
// all look an entry up that way. The parent owns the entry.
SidebarItem* newItem(QWidget* parent, QVBoxLayout* layout, const char* name) {
    auto* item = new SidebarItem(parent);
    item->setObjectName(name);
    layout->addWidget(item);
    return item;
}

QVBoxLayout* newColumn(QWidget* owner, const char* name, int top, int bottom) {
    auto* layout = new QVBoxLayout(owner);
    layout->setSpacing(0);
    layout->setObjectName(name);
    layout->setContentsMargins(0, top, 0, bottom);
    return layout;
}
}  // namespace

// The screen order is the creation order: getFirstSideBarItemKey and the
// selection walk rely on it.
void Ui_SidebarWidget::setupUi(QWidget* sidebar) {
    if (sidebar->objectName().isEmpty()) sidebar->setObjectName("SidebarWidget");
    sidebar->resize(248, 688);
    sidebar->setMinimumSize(76, 215);
    sidebar->setMaximumSize(248, 688);
    verticalLayout_5 = newColumn(sidebar, "verticalLayout_5", 0, 0);

    drawerwidget = new QWidget(sidebar);
    drawerwidget->setObjectName("drawerwidget");
    // With a fixed policy the block keeps to its content: 8 px above, the 42 px entry and 8 px
    // below, 58 px in all.
    drawerwidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    drawerwidget->setMinimumHeight(42);
    verticalLayout_drawerwidget = newColumn(drawerwidget, "verticalLayout_drawerwidget", 8, 8);
    sidebarItem_drawer = newItem(drawerwidget, verticalLayout_drawerwidget, "sidebarItem_drawer");
    verticalLayout_5->addWidget(drawerwidget);

    menuwidget = new QWidget(sidebar);
    menuwidget->setObjectName("menuwidget");
    menulayout = new QVBoxLayout(menuwidget);
    menulayout->setObjectName("menulayout");
    menulayout->setContentsMargins(0, 8, 0, 8);

    hwinfowidget = new QWidget(menuwidget);
    hwinfowidget->setObjectName("hwinfowidget");
    verticalLayout_2 = newColumn(hwinfowidget, "verticalLayout_2", 8, 0);
    sidebarItem_hwinfo = newItem(hwinfowidget, verticalLayout_2, "sidebarItem_hwinfo");
    sidebarItem_fancontrol = newItem(hwinfowidget, verticalLayout_2, "sidebarItem_fancontrol");
    sidebarItem_gpiocontrol = newItem(hwinfowidget, verticalLayout_2, "sidebarItem_gpiocontrol");
    sidebarItem_i2ccontrol = newItem(hwinfowidget, verticalLayout_2, "sidebarItem_i2ccontrol");
    sidebarItem_usbswitch = newItem(hwinfowidget, verticalLayout_2, "sidebarItem_usbswitch");
    sidebarItem_buzzer = newItem(hwinfowidget, verticalLayout_2, "sidebarItem_buzzer");
    menulayout->addWidget(hwinfowidget);

    linewidget = new QWidget(menuwidget);
    linewidget->setObjectName("linewidget");
    linewidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    linewidget->setMinimumHeight(24);
    verticalLayout_4 = newColumn(linewidget, "verticalLayout_4", 0, 0);
    frame = new QFrame(linewidget);
    frame->setObjectName("frame");
    frame->setMinimumHeight(24);
    frame->setAutoFillBackground(true);
    frame->setStyleSheet("color: rgb(255, 255, 255);");
    frame->setFrameShape(QFrame::HLine);
    frame->setFrameShadow(QFrame::Plain);
    frame->setLineWidth(1);
    verticalLayout_4->addWidget(frame);
    menulayout->addWidget(linewidget);

    sysinfowidget = new QWidget(menuwidget);
    sysinfowidget->setObjectName("sysinfowidget");
    verticalLayout_3 = newColumn(sysinfowidget, "verticalLayout_3", 0, 0);
    sidebarItem_appmonitor = newItem(sysinfowidget, verticalLayout_3, "sidebarItem_appmonitor");
    sidebarItem_watchdog = newItem(sysinfowidget, verticalLayout_3, "sidebarItem_watchdog");
    sidebarItem_failover = newItem(sysinfowidget, verticalLayout_3, "sidebarItem_failover");
    sidebarItem_pwschdule = newItem(sysinfowidget, verticalLayout_3, "sidebarItem_pwschdule");
    menulayout->addWidget(sysinfowidget);
    // Takes up the spare height, so the entries stay together at the top when some are hidden or
    // the window is tall.
    verticalSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    menulayout->addItem(verticalSpacer);
    verticalLayout_5->addWidget(menuwidget);

    switchthmewidget = new QWidget(sidebar);
    switchthmewidget->setObjectName("switchthmewidget");
    switchthmewidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    switchthmewidget->setMinimumHeight(42);
    verticalLayout = newColumn(switchthmewidget, "verticalLayout", 8, 8);
    sidebarItem_switchtheme = newItem(switchthmewidget, verticalLayout, "sidebarItem_switchtheme");
    verticalLayout_5->addWidget(switchthmewidget);
}

SidebarWidget::SidebarWidget(QWidget* parent) : QWidget(parent), ui_(new Ui_SidebarWidget) {
    expanded_ = false;
    ui_->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    InitSidebarGroup();
    // Must follow setupUi(), because it reaches the title labels through the entries that exist by
    // then.
    expandChildItem(false);
    // The parent's own resizing is not reported to a child, so it is watched through
    // eventFilter().
    if (parent) parent->installEventFilter(this);
}

// The drawer lies over the pages' leading side: the left one, or the right
// one when the layout runs right to left (-reverse), where the pages keep
// its room. Placed by hand, so not mirrored by any layout.
void SidebarWidget::keepAtLeadingEdge() {
    QWidget* over = parentWidget();
    if (!over || isWindow()) return;
    // In a parent 1280 px wide, right to left, the collapsed sidebar goes to 1280 - 56 = 1224 and
    // the expanded one to 1280 - 248 = 1032.
    const int x = isRightToLeft() ? over->width() - width() : 0;
    // move() raises another moveEvent, which calls this method again; the comparison ends that
    // round once the position is right. The vertical position is left to whoever placed the
    // widget.
    if (x != this->x()) move(x, y());
}

bool SidebarWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutDirectionChange))
        keepAtLeadingEdge();
    // The event is only observed: the base class returns false, so the parent still handles it.
    return QWidget::eventFilter(watched, event);
}

// Right to left, a change of width also changes the x position, so expanding or collapsing has to
// move the widget as well as resize it.
void SidebarWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    keepAtLeadingEdge();
}

// The window places it at the left: taken back to the leading edge.
void SidebarWidget::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    keepAtLeadingEdge();
}

void SidebarWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) keepAtLeadingEdge();
}

// The entries and layouts belong to their Qt parents; only the struct that points to them is freed
// here.
SidebarWidget::~SidebarWidget() { delete ui_; }

// Meant to run once, from the constructor. A second run would connect every entry again, so that
// one drawer press toggled twice, and would show entries that hideNotSupportItem() had hidden.
void SidebarWidget::InitSidebarGroup() {
    // Named variables are needed because setMenuItem() takes a non-const reference, which a
    // temporary cannot bind to. The empty title makes the entry colour only its icon.
    SideBarMenuItem drawer{"drawer", ":/resources/images/drawer.png", ""};
    SideBarMenuItem theme{"switchtheme", ":/resources/images/switchtheme.png", ""};
    ui_->sidebarItem_drawer->setMenuItem(drawer);
    ui_->sidebarItem_drawer->show();
    connect(ui_->sidebarItem_drawer, &SidebarItem::sidebarItemClicked, this, &SidebarWidget::onDrawerPressed);
    ui_->sidebarItem_switchtheme->setMenuItem(theme);
    ui_->sidebarItem_switchtheme->show();
    connect(ui_->sidebarItem_switchtheme, &SidebarItem::sidebarItemClicked, this, &SidebarWidget::onThemePressed);

    QList<SideBarMenuItem> hardware{
        {"hwinfo", ":/resources/images/HW_info.png", "Hardware Information"},
        {"fancontrol", ":/resources/images/fan_control.png", "Fan Control"},
        {"gpiocontrol", ":/resources/images/IO.png", "GPIO / DIO Control"},
        {"usbswitch", ":/resources/images/USB.png", "USB Per-Port Power Switch "},
        {"i2ccontrol", ":/resources/images/I2C.png", QString::fromUtf8("I²C Settings")},
        {"buzzer", ":/resources/images/buzzer.png", "Buzzer Testing"},
    };
    QList<SideBarMenuItem> system{
        {"appmonitor", ":/resources/images/monitor.png", "System Monitor Settings"},
        {"watchdog", ":/resources/images/WD.png", "Watchdog Settings"},
        {"failover", ":/resources/images/failover.png", "Player failover"},
        {"pwschdule", ":/resources/images/pwr_sch.png", "Power Scheduling"},
    };
    const QList<SidebarItem*> hardwareItems{ui_->sidebarItem_hwinfo,    ui_->sidebarItem_fancontrol,
                                            ui_->sidebarItem_gpiocontrol, ui_->sidebarItem_usbswitch,
                                            ui_->sidebarItem_i2ccontrol,  ui_->sidebarItem_buzzer};
    const QList<SidebarItem*> systemItems{ui_->sidebarItem_appmonitor, ui_->sidebarItem_watchdog,
                                          ui_->sidebarItem_failover, ui_->sidebarItem_pwschdule};
    // Pairs rows with entries by name, so the order of the two lists does not matter and does not
    // set the screen order, which comes from setupUi(). A row without a matching entry is skipped,
    // and an entry without a row stays hidden.
    auto bind = [this](QList<SideBarMenuItem>& rows, const QList<SidebarItem*>& entries) {
        for (SideBarMenuItem& row : rows) {
            for (SidebarItem* entry : entries) {
                // The row "usbswitch", for example, passes over three entries before it meets
                // "sidebarItem_usbswitch".
                if (entry->objectName() != QLatin1String("sidebarItem_") + row.key) continue;
                entry->setMenuItem(row);
                entry->show();
                connect(entry, &SidebarItem::sidebarItemClicked, this, &SidebarWidget::notifycurrentWidgetChanged);
                break;
            }
        }
    };
    bind(hardware, hardwareItems);
    bind(system, systemItems);
}

// Hides the entry explicitly, which also makes getFirstSideBarItemKey() pass over it. A key
// without an entry changes nothing.
void SidebarWidget::hideNotSupportItem(QString key) {
    const QString name = QLatin1String("sidebarItem_") + key;
    for (SidebarItem* item : findChildren<SidebarItem*>()) {
        if (item->objectName() == name) {
            item->hide();
            return;
        }
    }
}

QString SidebarWidget::getFirstSideBarItemKey() {
    for (SidebarItem* item : findChildren<SidebarItem*>()) {
        if (item->objectName() == QLatin1String("sidebarItem_drawer")) continue;
        // isHidden() is true only for an entry hidden itself, so this works before the window is
        // shown; isVisible() would be false for every entry then.
        if (item->isHidden()) continue;
        const QString name = item->objectName();
        // Keeps what follows the last underscore, so "sidebarItem_fancontrol" gives "fancontrol".
        // A key must therefore contain no underscore itself.
        return name.mid(name.lastIndexOf(QLatin1Char('_')) + 1);
    }
    return QStringLiteral("hwinfo");
}

// Applies the width and the titles and records the state, but emits nothing; a caller that wants
// expandChanged sent does so itself, as onDrawerPressed() does.
void SidebarWidget::expandChildItem(bool expand) {
    // Replaces both width limits from setupUi(), whose minimum of 76 px would otherwise rule out
    // the collapsed 56 px.
    setFixedWidth(expand ? kExpanded : kCollapsed);
    for (SidebarItem* item : findChildren<SidebarItem*>()) item->titleLabel()->setVisible(expand);
    expanded_ = expand;
}

// Hides the container rather than the frame alone, so the menu layout also gives up the height
// reserved for the line.
void SidebarWidget::hideLineWidget() { ui_->linewidget->hide(); }

// Records the state and notifies, while the width and titles are the work of expandChildItem(). As
// both write the same flag, setExpand(true) after the drawer has been opened emits nothing.
void SidebarWidget::setExpand(bool expand) {
    if (expanded_ == expand) return;
    expanded_ = expand;
    emit expandChanged(expand);
}

QList<SidebarItem*> SidebarWidget::items() const { return findChildren<SidebarItem*>(); }

// Also a public slot, so a page can be chosen without a press. A key that matches no entry clears
// the selection, and the signal is still emitted with it.
void SidebarWidget::notifycurrentWidgetChanged(QString key) {
    expandChildItem(false);
    const QString target = QLatin1String("sidebarItem_") + key;
    for (SidebarItem* item : findChildren<SidebarItem*>()) {
        // Only an entry that is selected gets cleared, because setSelect() notifies and restyles
        // even when the value stays the same.
        if (item->property("select").toBool() && item->objectName() != target) item->setProperty("select", false);
        if (item->objectName() == target) item->setProperty("select", true);
    }
    // Emitted last, so listeners find the sidebar collapsed and the new entry selected.
    emit updateCurrentWidgetInStackWidget(key);
}

void SidebarWidget::onDrawerPressed() {
    // This updates expanded_, so the signal below carries the new state.
    expandChildItem(!expanded_);
    emit expandChanged(expanded_);
    // The press left the entry selected, and a selected entry ignores presses: without this the
    // drawer could be toggled only once.
    ui_->sidebarItem_drawer->setProperty("select", false);
}

// Changes no theme; it only clears the selection so that the entry takes the next press.
void SidebarWidget::onThemePressed() { ui_->sidebarItem_switchtheme->setProperty("select", false); }
