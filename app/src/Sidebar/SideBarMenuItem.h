// One row of the sidebar's menu table.
#pragma once

#include <QSize>
#include <QString>

struct SideBarMenuItem {
    QString key;    // "hwinfo": the entry "sidebarItem_hwinfo", the page "hwinfoPage"
    QString icon;   // resource path
    QString title;  // shown beside the icon while expanded; empty for drawer and theme
};

// Every entry icon is scaled to this.
inline const QSize iconSize(24, 24);
