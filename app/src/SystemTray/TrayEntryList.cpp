/*
 * Updates the menu in two passes: the first changes or creates an action for each listed entry and
 * notes its key, the second removes the actions whose key was not noted.
 */
#include "TrayEntryList.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QSet>

TrayEntryList::~TrayEntryList() = default;  // the entries belong to the menu

void TrayEntryList::update(const QList<Entry>& entries) {
    QSet<QString> listed;
    for (const Entry& e : entries) {
        QAction* action = actions_.value(e.key);
        if (action) {
            action->setText(e.text);
            action->setIcon(QIcon(e.icon));
        } else {
            action = new QAction(QIcon(e.icon), e.text, menu_);
            menu_->insertAction(before_, action);
            actions_.insert(e.key, action);
        }
        listed.insert(e.key);
    }
    for (auto it = actions_.begin(); it != actions_.end();) {
        if (listed.contains(it.key())) {
            ++it;
            continue;
        }
        menu_->removeAction(it.value());
        delete it.value();
        // erase returns the following iterator, so the loop moves on without touching the removed
        // node.
        it = actions_.erase(it);
    }
}
