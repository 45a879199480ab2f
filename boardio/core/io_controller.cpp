/*
 * Builds the back-ends a board needs, decides which one is active and passes the board kind on to
 * it. Each successful constructor fills its slots and sets ioType_, the index that GetIoController
 * later uses to pick the active back-end. The controller keeps ownership throughout, so the
 * pointers it hands out end with it.
 */
#include "core/io_controller.h"

#include <stdexcept>

#include "config/log.h"
#include "core/kind_names.h"
#include "ec/io_ec_control.h"
#include "kyb/io_kyb_control.h"
#include "mixed/multi_io_control.h"
#include "sio/io_sio_control.h"

namespace boardio {
namespace {
constexpr const char* TAG = "IoController";
}

void IoController::createSioEcAndMixed(bool mixedInUse) {
    // The mixed back-end is always held; it reads the model configuration
    // only on the EC kinds that route through it.
    ioControls_[SIO] = std::make_unique<IoSioControl>(0, GPIO_TYPE_SIO);
    ioControls_[EC] = std::make_unique<IoEcControl>();
    ioControls_[MULTI_IO] = std::make_unique<MultiIoControl>(mixedInUse);
}

IoController::IoController(HWMONITOR_TYPE hwmonitorKind, GPIO_TYPE gpioKind) {
    // The slots have to be filled first, because the body below writes through ioControls_[SIO].
    createSioEcAndMixed(false);
    Log_Info(TAG, "IoController constructor, hwmonitorType = %d, gpioType = %s", hwmonitorKind,
             GpioTypeNameSio(gpioKind));
    ioType_ = SIO;
    hwmonitorType_ = hwmonitorKind;
    ioControls_[SIO]->hwmonitorType = hwmonitorKind;
    gpioType_ = gpioKind;
}

IoController::IoController(EC_TYPE ecKind, GPIO_TYPE gpioKind) {
    createSioEcAndMixed(ecKind == EC_5125_BOARD2 || ecKind == EC_5125_BOARD3 || ecKind == EC_5125_BOARD4);
    Log_Info(TAG, "IoController constructor, ecType = %s, gpioType = %s", EcTypeName(ecKind, "NOT_SUPPORT"),
             GpioTypeNameEc(gpioKind));
    if (ecKind == EC_5125_BOARD2 || ecKind == EC_5125_BOARD3 || ecKind == EC_5125_BOARD4) {
        ioType_ = MULTI_IO;
        // Only the active back-end learns the EC kind; the idle IoEcControl keeps the 0 from its
        // constructor.
        ioControls_[MULTI_IO]->ecType = ecKind;
        Log_Info(TAG, "IO TYPE = MULTI_IO");
    } else {
        ioType_ = EC;
        ioControls_[EC]->ecType = ecKind;
        Log_Info(TAG, "IO TYPE = EC");
    }
    gpioType_ = gpioKind;
}

IoController::IoController(IO_TYPE ioKind) {
    // Rejected before a slot is filled. The destructor does not run for an object whose
    // constructor throws.
    if (ioKind != KYB_EC) {
        Log_Error(TAG, "IoController constructor, Unsupported IO_TYPE = %d", static_cast<int>(ioKind));
        throw std::runtime_error("IoController constructor: Unsupported IO_TYPE");
    }
    Log_Debug(TAG, "IoController constructor, _iotype = KYB_EC");
    ioType_ = KYB_EC;
    ioControls_[KYB_EC] = std::make_unique<IoKybControl>();
}

IoController::~IoController() {
    Log_Debug(TAG, "Try to deconstruct");
    // Releases the slots in the order 0 to 3; plain array destruction would run from 3 down to 0.
    for (auto& c : ioControls_) c.reset();
}

// Needs no range check, since ioType_ is set only to a slot that the same constructor fills.
IoControlBase* IoController::GetIoController() const { return ioControls_[ioType_].get(); }

IoControlBase* IoController::backEnd(IO_TYPE slot) const {
    // The range check keeps an odd slot number from indexing outside the four-element array.
    return slot >= SIO && slot <= KYB_EC ? ioControls_[slot].get() : nullptr;
}

const char* IoController::TransIo_TypeToString(IO_TYPE ioKind) { return IoTypeName(ioKind); }

void IoController::ReplaceBackEndForTesting(IO_TYPE slot, std::unique_ptr<IoControlBase> backEnd) {
    // The assignment destroys the previous back-end, so a pointer fetched from this slot earlier
    // must not be used again.
    ioControls_[slot] = std::move(backEnd);
}

}  // namespace boardio
