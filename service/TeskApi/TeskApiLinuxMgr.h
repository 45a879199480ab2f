// iTeskApiMgr on libeapi.so.0.
#pragma once

#include <QObject>

#include "iTeskApiMgr.h"

// QObject has to stay the first base, as moc requires. A parent deletes its children, so any other
// owner must delete this first.
class TeskApiLinuxMgr : public QObject, public iTeskApiMgr {
    Q_OBJECT
public:
    explicit TeskApiLinuxMgr(QObject* parent = nullptr);

    uint32_t Initialize() override;
    uint32_t UnInitialize() override;
    uint32_t ApiLibInitialize() override;
    uint32_t ApiLibUnInitialize() override;
    uint32_t ApiIsModelSupported(bool* supported) override;
};
