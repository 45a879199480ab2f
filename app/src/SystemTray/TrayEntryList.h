// A group of menu entries kept in step with a list: one entry per key,
// updated in place, new ones inserted before a marker action (so they
// follow the older ones), entries of keys no longer listed removed.
#pragma once

#include <QHash>
#include <QList>
#include <QString>

class QAction;
class QMenu;

class TrayEntryList {
public:
    struct Entry {
        QString key;
        QString text;
        QString icon;
    };

    TrayEntryList(QMenu* menu, QAction* before) : menu_(menu), before_(before) {}
    ~TrayEntryList();

    // Applies the list in its order; a key listed twice keeps the later text and icon.
    void update(const QList<Entry>& entries);
    QAction* find(const QString& key) const { return actions_.value(key); }
    int size() const { return actions_.size(); }

private:
    QMenu* menu_;
    QAction* before_;
    QHash<QString, QAction*> actions_;
};
