// The service's board-model check through the EAPI library: the library is
// initialised once for the process, and a query reaches it only when that
// worked. Queries may come from any thread: after construction nothing
// changes.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>

#include "iTeskApiMgr.h"

namespace teskapi {

class TeskApiController : public QObject {
public:
    // The library's general error: the answer while it is not initialised.
    static constexpr uint32_t kNotReady = 0xFFFFF0FFu;

    // The process's one controller on libeapi.so.0, made (and the library
    // initialised) on the first call from whichever thread; released at exit.
    static TeskApiController* getInst();

    // A controller on the adapter that makeManager returns (given the
    // controller as Qt parent; may return null). It is initialised here.
    explicit TeskApiController(const std::function<iTeskApiMgr*(QObject* parent)>& makeManager);
    ~TeskApiController() override;
    TeskApiController(const TeskApiController&) = delete;
    TeskApiController& operator=(const TeskApiController&) = delete;

    // The library's status; *supported is written only by the library, so
    // it keeps the caller's value when the library is not ready.
    uint32_t IsModelSupported(bool* supported);

private:
    static constexpr int32_t kCreated = -1;
    static constexpr int32_t kInitialised = -2;

    std::unique_ptr<iTeskApiMgr> manager_;
    int32_t status_ = kCreated;
};

}  // namespace teskapi
