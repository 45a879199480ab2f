// The application monitor page's part of the screenshot walk.
#pragma once

namespace shots {

// Once, before the walk starts: the page is taken once its table holds the
// stored list, again with its status legend open ("appmonitor-legend") and
// with its remote server monitor tab ("appmonitor-servers").
void registerAppMonitorShots();

}  // namespace shots
