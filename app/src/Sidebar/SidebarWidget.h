// The navigation drawer: a column of page entries between the drawer toggle
// at the top and the theme entry at the bottom, 56 px collapsed and 248 px
// expanded. It requests pages by key.
#pragma once

#include <QList>
#include <QWidget>

#include "SideBarMenuItem.h"

class QFrame;
class QSpacerItem;
class QVBoxLayout;
class SidebarItem;

class Ui_SidebarWidget {
public:
    QVBoxLayout* verticalLayout_5;
    QWidget* drawerwidget;
    QVBoxLayout* verticalLayout_drawerwidget;
    SidebarItem* sidebarItem_drawer;
    QWidget* menuwidget;
    QVBoxLayout* menulayout;
    QWidget* hwinfowidget;
    QVBoxLayout* verticalLayout_2;
    SidebarItem* sidebarItem_hwinfo;
    SidebarItem* sidebarItem_fancontrol;
    SidebarItem* sidebarItem_gpiocontrol;
    SidebarItem* sidebarItem_i2ccontrol;
    SidebarItem* sidebarItem_usbswitch;
    SidebarItem* sidebarItem_buzzer;
    QWidget* linewidget;
    QVBoxLayout* verticalLayout_4;
    QFrame* frame;
    QWidget* sysinfowidget;
    QVBoxLayout* verticalLayout_3;
    SidebarItem* sidebarItem_appmonitor;
    SidebarItem* sidebarItem_watchdog;
    SidebarItem* sidebarItem_failover;
    SidebarItem* sidebarItem_pwschdule;
    QSpacerItem* verticalSpacer;
    QWidget* switchthmewidget;
    QVBoxLayout* verticalLayout;
    SidebarItem* sidebarItem_switchtheme;

    void setupUi(QWidget* SidebarWidget);
};

class SidebarWidget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool expand READ expand WRITE setExpand NOTIFY expandChanged)

public:
    explicit SidebarWidget(QWidget* parent = nullptr);
    ~SidebarWidget() override;

    void InitSidebarGroup();
    void hideNotSupportItem(QString key);
    QString getFirstSideBarItemKey();
    void expandChildItem(bool expand);
    void hideLineWidget();

    bool expand() const { return expanded_; }
    // Notifies only on a change.
    void setExpand(bool expand);

    // The entries in screen order (drawer first, theme last).
    QList<SidebarItem*> items() const;

signals:
    void expandChanged(bool expand);
    void updateCurrentWidgetInStackWidget(QString key);

public slots:
    void notifycurrentWidgetChanged(QString key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void keepAtLeadingEdge();
    void onDrawerPressed();
    void onThemePressed();

    Ui_SidebarWidget* ui_;
    bool expanded_ = false;
};
