// Emulated builds: what the benchmarks ask of a running panelapp.
//
//   --first-paint FILE  the moment of the window's first paint (FirstPaintReport.h)
//   --cycle-pages MS    from the first paint on, selects each shown sidebar
//                       entry in turn, MS apart, as a user clicking through
//                       the pages would (the memory benchmark)
#pragma once

#include <QStringList>

class MainWindow;

namespace shots {

// The keys of the sidebar entries shown, in screen order.
QStringList shownEntries(const MainWindow* window);

// Before the window is first shown.
void applyBenchOptions(const QStringList& arguments, MainWindow* window);

}  // namespace shots
