// One entry of the sidebar: an icon and, while the sidebar is expanded, a
// title. It reacts on the press and shows hover over selection.
#pragma once

#include <QWidget>

#include "SideBarMenuItem.h"

class QLabel;
class QHBoxLayout;
class QSpacerItem;

class Ui_SidebarItem {
public:
    QHBoxLayout* horizontalLayout;
    QWidget* centerWidget;
    QHBoxLayout* centerhorizontalLayout;
    QLabel* sidebarIcon;
    QSpacerItem* gap;
    QLabel* sidebarLabel;
    QSpacerItem* horizontalSpacer;

    void setupUi(QWidget* SidebarItem);
};

class SidebarItem : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool select READ select WRITE setSelect NOTIFY selectChanged)

public:
    explicit SidebarItem(QWidget* parent = nullptr);
    ~SidebarItem() override;

    void setMenuItem(SideBarMenuItem& item);
    QString key() const { return key_; }
    QString title() const { return title_; }
    QString iconPath() const { return icon_; }
    bool select() const { return selected_; }
    // Always notifies, also when the value does not change.
    void setSelect(bool selected);
    bool hovered() const { return hovered_; }
    QLabel* titleLabel() const;
    QLabel* iconLabel() const;

signals:
    void sidebarItemClicked(QString key);
    void selectChanged();

public slots:
    void updateStyle();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void mousePress();
    void hoverEnter();
    void hoverLeave();

    Ui_SidebarItem* ui_;
    QString key_;
    QString icon_;
    QString title_;
    bool selected_ = false;
    bool hovered_ = false;
};
