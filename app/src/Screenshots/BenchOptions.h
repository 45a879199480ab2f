// Emulated builds: what the benchmarks ask of a running panelapp.
//
//   --first-paint FILE  the moment of the window's first paint (FirstPaintReport.h)
//   --cycle-pages MS    from the first paint on, selects each shown sidebar
//                       entry in turn, MS apart, as a user clicking through
//                       the pages would (the memory benchmark)
//   --page-log FILE     with --cycle-pages: a first line with the keys of all
//                       pages cycled through, then the key of each page as
//                       it is shown, one line each, so the benchmark knows
//                       how many pages there are and which one it measures
#pragma once

#include <QStringList>

class MainWindow;

namespace shots {

// The keys of the sidebar entries shown, in screen order.
QStringList shownEntries(const MainWindow* window);

// Before the window is first shown.
void applyBenchOptions(const QStringList& arguments, MainWindow* window);

}  // namespace shots
