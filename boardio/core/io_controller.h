// The controller: creates and owns the back-ends for the board description
// an initialisation function passes in, and hands out the active one.
//
//   Super I/O or EC board: slots 0 (IoSioControl), 1 (IoEcControl) and
//   2 (MultiIoControl); the active one is 0, 1 (EC kinds 1, 5, 6, others)
//   or 2 (EC kinds 2, 3, 4). Kyb-EC: slot 3 (IoKybControl) only.
#pragma once

#include <memory>

#include "boardio/boardio.h"
#include "core/io_control_base.h"

namespace boardio {

class IoController {
public:
    IoController(HWMONITOR_TYPE hwmonitorKind, GPIO_TYPE gpioKind);  // Super I/O board
    IoController(EC_TYPE ecKind, GPIO_TYPE gpioKind);                // EC or mixed board
    // Kyb-EC; any other kind throws
    // std::runtime_error("IoController constructor: Unsupported IO_TYPE").
    explicit IoController(IO_TYPE ioKind);
    ~IoController();
    IoController(const IoController&) = delete;
    IoController& operator=(const IoController&) = delete;

    // The active back-end (slot ioType); never null for a built controller.
    IoControlBase* GetIoController() const;
    static const char* TransIo_TypeToString(IO_TYPE ioKind);

    IO_TYPE ioType() const { return ioType_; }
    HWMONITOR_TYPE hwmonitorType() const { return hwmonitorType_; }
    GPIO_TYPE gpioType() const { return gpioType_; }
    // The back-end held in a slot (null when empty).
    IoControlBase* backEnd(IO_TYPE slot) const;

    // Puts a stand-in back-end into a slot. Tests only.
    void ReplaceBackEndForTesting(IO_TYPE slot, std::unique_ptr<IoControlBase> backEnd);

private:
    void createSioEcAndMixed(bool mixedInUse);

    IO_TYPE ioType_ = SIO;
    HWMONITOR_TYPE hwmonitorType_ = 0;
    GPIO_TYPE gpioType_ = GPIO_TYPE_SIO;
    std::unique_ptr<IoControlBase> ioControls_[4];
};

}  // namespace boardio
