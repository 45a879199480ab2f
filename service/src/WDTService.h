// guardservice as a service of the frame: start builds the orchestrator,
// stop switches the watchdog off and takes it down.
#pragma once

#include <QCoreApplication>

#include "qtservice.h"

namespace src {
class WDTMain;
}

class WDTService : public QtService<QCoreApplication> {
public:
    WDTService(int argc, char** argv, const QString& name);
    ~WDTService() override;

protected:
    void start() override;
    void stop() override;
    void pause() override;
    void resume() override;

private:
    src::WDTMain* main_ = nullptr;
};
