// What a page adds to the screenshot walk of emulated builds: steps to run
// before its picture (fetch data, open a view), a state to wait for with a
// time limit, and extra pictures of other views ("<key>-<variant>.png").
// A page registers once, before the walk starts, usually from a static
// object in its own file:
//
//   static const bool shots = shots::registerPage("fancontrol", {
//       .before = [](shots::ShotContext& c) { ... },
//       .ready = [](shots::ShotContext& c) { return ...; }, .waitMs = 3000});
#pragma once

#include <QList>
#include <QString>
#include <functional>

class MainWindow;
class StackedPageWidget;

namespace shots {

struct ShotContext {
    MainWindow* window = nullptr;
    StackedPageWidget* pages = nullptr;
    QString directory;
};

using Step = std::function<void(ShotContext&)>;
using Ready = std::function<bool(ShotContext&)>;

struct Variant {
    QString name;  // the picture is "<key>-<name>.png"
    Step show;     // brings the view up; the walk waits waitMs for `ready` again
};

struct PageShots {
    Step before;            // after the page is selected
    Ready ready;            // the picture waits for this (null: at once)
    int waitMs = 2000;      // how long to wait for it
    QList<Variant> variants;
};

// Adds to what the page already registered (steps run in registration order).
bool registerPage(const QString& key, PageShots shots);
// What was registered for a key (empty when nothing).
QList<PageShots> registered(const QString& key);
// Registers the program's own pages' steps (once; the walk calls it).
void registerProgramPages();

}  // namespace shots
