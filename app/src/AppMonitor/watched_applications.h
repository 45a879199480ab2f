// The stored application list as the watcher takes it over, and what of an
// application the list file keeps. The file may have been edited by hand:
// it can hold more applications than the page allows, or a name twice.
#pragma once

#include <QList>

#include "WDTApplicationData.h"

namespace appMonitor {

struct StoredApplications {
    QList<WDTApplicationData> watched;  // at most `limit`, each name once
    QList<WDTApplicationData> kept;     // the others, kept in the file as they are
};

// The first `limit` applications of distinct names are watched; every other
// entry stays in the file untouched. Logs once what is not watched.
StoredApplications splitStoredApplications(const QList<WDTApplicationData>& stored, int limit);

// Equal in what a start does not recompute: the states and the failure
// count are found afresh by the watcher, so a change of them alone is no
// reason to rewrite the file.
bool sameStoredSettings(const QList<WDTApplicationData>& a, const QList<WDTApplicationData>& b);

}  // namespace appMonitor
