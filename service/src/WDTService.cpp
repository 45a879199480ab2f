#include "WDTService.h"

#include <signal.h>

#include <cstdlib>

#include "WDTMain.h"
#include "XMLReadWriteControllerbase.h"
#include "common/logger.h"
#include "common/program_directory.h"
#include "xml_file_names.h"
#include "common/unix_signals.h"

WDTService::WDTService(int argc, char** argv, const QString& name) : QtService<QCoreApplication>(argc, argv, name) {}

WDTService::~WDTService() = default;

void WDTService::start() {
    // SIGTERM: the watchdog off, then the loop ends and the frame stops us.
    onUnixSignal([](int number) {
        if (number != SIGTERM) return;
        src::WDTMain::getInst()->pubDisableWDT();
        QCoreApplication::quit();
    });
    // The log folder is the service's to make; the desktop programs log there too.
    if (logger::makeLogFolder()) logger::initLogging(QStringLiteral("guardservice"));
    common::reportMissingConfigFiles(
        "guardservice", {dataB::WDTAdvancedSettingSchemaFileName, dataB::WDTDependencySchemaFilename,
                         dataB::EdidSettingSchemaFilename, dataB::StateSchemaFilename,
                         dataB::KybPlayerFailoverSchemaFilename, dataB::PairedInfoSchemaFilename});
    main_ = src::WDTMain::getInst();
    // Not this board, or not its watchdog: a quiet end, nothing to undo.
    if (!main_->getDriverAvailability() || !main_->getPlatformCapability()) std::exit(0);
}

void WDTService::stop() {
    if (main_) {
        // A settings write still marked for its pass's end is done now, and
        // whoever waits for it answered, while the links still exist: a
        // change is stored and applied, or answered as not taken. Before the
        // watchdog goes off, so that nothing applied after it turns it on.
        dataB::XMLReadWriteControllerbase::Inst()->writeRequested();
        main_->pubDisableWDT();
        delete main_;
        main_ = nullptr;
    }
    qInfo("Service stopped");
    logger::finishLogging();
}

void WDTService::pause() {}

void WDTService::resume() {}
