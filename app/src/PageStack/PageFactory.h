// Makes the pages' content and head widgets by class name. The page stack
// asks it for every widget it places, and talks to them by signal, slot and
// method names only, so a test can put in recorders of its own.
#pragma once

#include <QHash>
#include <QString>
#include <functional>

class QWidget;
class servicemanager;

class PageFactory {
public:
    using Maker = std::function<QWidget*(QWidget* parent)>;

    // The program's own widgets; the failover page and head follow `link`
    // (null: the process's link).
    explicit PageFactory(servicemanager* link = nullptr);

    // A new widget of that class (null when the class is unknown).
    QWidget* create(const QString& className, QWidget* parent = nullptr) const;
    // Replaces the maker of one class.
    void setMaker(const QString& className, Maker maker);

private:
    QHash<QString, Maker> makers_;
};
