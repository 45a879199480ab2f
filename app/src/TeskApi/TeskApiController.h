// panelapp's board API facade over the EAPI library: initialised once for
// the process; a query reaches the library only when that worked.
#pragma once

#include <QObject>
#include <cstdint>
#include <memory>

#include "iTeskApiMgr.h"

namespace teskapi {

class TeskApiController : public QObject {
public:
    // The library's general error: the answer while it is not initialised.
    static constexpr uint32_t kNotReady = 0xFFFFF0FFu;

    // The process's facade on libeapi.so.0, made on the first call.
    static TeskApiController* getInst();

    // A facade on `manager` (null: never ready), initialised here.
    explicit TeskApiController(std::unique_ptr<iTeskApiMgr> manager);
    ~TeskApiController() override;

    bool initialised() const { return initialised_; }
    // The product kind into *kind; left alone unless the call succeeds.
    uint32_t GetDeviceProductInfo(int* kind);
    // Whether `function` is offered into *supported; left alone on failure.
    uint32_t GetFunctionSupport(bool* supported, int function);

private:
    std::unique_ptr<iTeskApiMgr> manager_;
    bool initialised_ = false;
};

}  // namespace teskapi
