// The lock files and second copies laid out beside the files the desktop
// program rewrites in place, and what an earlier build kept beside the
// advanced settings taken away.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "XMLReadWriteControllerbase.h"
#include "common/program_directory.h"
#include "common/settings_file.h"
#include "platform/host.h"
#include "xml_file_names.h"

namespace dataB {
namespace {
QString inProgramDirectory(const QString& name) { return common::programDirectory() + QLatin1Char('/') + name; }
}  // namespace

void XMLReadWriteControllerbase::layOutSharedFiles() {
    auto& h = platform::host();
    // The service alone writes the advanced settings, replacing the file
    // whole: an earlier build's lock file and second copy beside it would
    // only let an earlier desktop program write it, or a stale copy stand
    // in for it later.
    const QString advanced = inProgramDirectory(WDTAdvancedSettingFileName);
    for (const QString& beside : {common::lockFileOf(advanced), common::secondCopyOf(advanced)})
        if (h.unlink(beside.toStdString()) != 0 && errno != ENOENT)
            qCritical("%s not removed: %s", qPrintable(beside), std::strerror(errno));
    for (const QString* name :
         {&ApplicationListFileName, &ServerListFileName, &ApplicationTemplateFileName, &ServerTemplateFileName}) {
        const QString file = inProgramDirectory(*name);
        struct stat st {};
        if (h.lstat(file.toStdString(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (int err = common::layOutLockFile(file, st.st_uid, st.st_gid))
            qCritical("Lock file of %s not laid out: %s", qPrintable(file), std::strerror(err));
        const bool list = name == &ApplicationListFileName || name == &ServerListFileName;
        if (list)
            if (int err = common::layOutSecondCopy(file))
                qCritical("Second copy of %s not laid out: %s", qPrintable(file), std::strerror(err));
    }
}

}  // namespace dataB
