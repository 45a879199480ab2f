// The application monitor page's part of the screenshot walk.
#pragma once

namespace shots {

// Once, before the walk starts: the page is taken once its table holds the
// stored list, and again with its status legend open ("appmonitor-legend").
void registerAppMonitorShots();

}  // namespace shots
