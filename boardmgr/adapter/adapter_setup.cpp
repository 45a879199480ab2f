// The board set-up: identification, libboardio's initialisation with up to
// five attempts, the caches the other operations read, and the
// un-initialisation when the adapter goes. The set-up takes no board lock
// and asks the firmware nothing: boardctld clears the watchdog only once it
// has ended.
#include "adapter/adapter_guard.h"
#include "adapter/hw_io_adapter.h"
#include "adapter/io_lib_init.h"
#include "util/boardio_api.h"
#include "util/util.h"

using adapter_detail::guarded;
using adapter_detail::kTag;

namespace {

// Brings the board up in the constructor and releases libboardio in the destructor. One attempt
// picks a back-end from the model and GPIO type and records it in mIoType, which the temperature
// reads consult later; a failed attempt is undone before the next. An unsupported model or five
// failures still leave a constructed adapter, with the outcome only logged and kept in its state.
// The fan capability is not part of this path and is fetched on demand.
constexpr int kInitAttempts = 5;
constexpr int kKybMiniPcModel = 34;
constexpr int kSioMonitorKind5Model = 36;

bool isEcFamilyModel(int model) {
    switch (model) {
        case 16:
        case 26:
        case 28:
        case 30:
        case 32:
        case 34:
        case 35:
            return true;
        default:
            return false;
    }
}

// These models must also be in isEcFamilyModel, or have GPIO type 3, for the mixed kind to be
// chosen.
bool isMixedBackEndModel(int model) { return model == 26 || model == 28 || model == 30; }

}  // namespace

// The table is built at the first call and returned by mutable reference, so replacing an entry
// redirects later calls.
IoLibInit& ioLibInit() {
    static IoLibInit exports{&::InitTeskIoLib_SIO, &::InitTeskIoLib_EC, &::InitTeskIoLib_KYB_EC, &::UninitTeskIoLib};
    return exports;
}

CHwIoAdapter::CHwIoAdapter() {
    fillSensorNameTables();
    if (!isModelSupported()) {
        UTIL::Log_Error(kTag, "Current Model [%s] is not supported", mModelInfo.mModelName.c_str());
        return;
    }
    initIoLib();
    // Reached even when all attempts failed, since initIoLib reports nothing back; an unsupported
    // model returns before it.
    mGpioPinTypeCopy = mModelInfo.mGpioPinType;
    UTIL::Log_Debug(kTag, "mGpioPinType = %d", mModelInfo.mGpioPinType);
}

CHwIoAdapter::~CHwIoAdapter() {
    // Runs whether or not an initialisation succeeded. The guard matters, as an exception leaving
    // a destructor would end the program.
    guarded("UninitTeskIoLib", [] { ioLibInit().uninit(); });
}

bool CHwIoAdapter::isModelSupported() {
    // -1 means not asked yet; the model is then checked once and the 0 or 1 kept.
    if (mIsModelSupport == -1) mIsModelSupport = mModelInfo.isModelSupported() ? 1 : 0;
    if (mIsModelSupport != 1) UTIL::Log_Debug(kTag, "mIsModelSupport is %d", mIsModelSupport.load());
    return mIsModelSupport == 1;
}

int CHwIoAdapter::gpioKindForIoLib() const {
    switch (mModelInfo.mGpioType) {
        case 2:
            return GPIO_TYPE_SMBUS1;
        case 3:
            return GPIO_TYPE_EC;
        case 4:
            return GPIO_TYPE_MULITIIO_VORDAN;
        case 5:
            return GPIO_TYPE_NOT_SUPPORT;
        default:  // 0, 1 and anything unknown: the Super I/O's pins
            return GPIO_TYPE_SIO;
    }
}

int CHwIoAdapter::monitorKindForIoLib() const { return mModelInfo.mCurrentModelType == kSioMonitorKind5Model ? 5 : 0; }

int CHwIoAdapter::initIoLibOnce() {
    const int model = mModelInfo.mCurrentModelType;
    const auto gpioKind = static_cast<GPIO_TYPE>(gpioKindForIoLib());
    const auto ecKind = static_cast<EC_TYPE>(mModelInfo.mECType);
    int result = 0;
    // Model 34 is in the EC family as well, so it has to be tested first to get its own back-end.
    if (model == kKybMiniPcModel) {
        mModelInfo.mIoType = KYB_EC;
        guarded("InitTeskIoLib_KYB_EC", [&] { result = ioLibInit().kybEc(); });
    } else if (isEcFamilyModel(model) || mModelInfo.mGpioType == 3) {
        // Model 28 gets MULTI_IO, while a model outside the family with GPIO type 3 gets EC.
        mModelInfo.mIoType = isMixedBackEndModel(model) ? MULTI_IO : EC;
        guarded("InitTeskIoLib_EC", [&] { result = ioLibInit().ec(ecKind, gpioKind); });
    } else {
        mModelInfo.mIoType = SIO;
        guarded("InitTeskIoLib_SIO", [&] { result = ioLibInit().sio(monitorKindForIoLib(), gpioKind); });
    }
    return result;
}

void CHwIoAdapter::initIoLib() {
    UTIL::Log_Debug(kTag, "hwmonitorType = %d", monitorKindForIoLib());
    for (int attempt = 1; attempt <= kInitAttempts; ++attempt) {
        int result = initIoLibOnce();
        if (result == 1) {
            UTIL::Log_Debug(kTag, "Init IO Lib successfully at %d time", attempt);
            mModelInfo.markIoLibInitialised();
            return;
        }
        // Clears what a failed attempt may have left, after the fifth one too. The next attempt
        // follows without a pause.
        guarded("UninitTeskIoLib", [] { ioLibInit().uninit(); });
    }
    UTIL::Log_Error(kTag, "Failed to init IO Lib after %d times", kInitAttempts);
}

// Asked at the first use, inside that use's firmware operation, and kept.
bool CHwIoAdapter::knowFanCapability() {
    if (mFanStepCount != 0) return true;
    int version = 0, steps = 0, modeList = 0, manual = 0;
    if (GetFanControlCapability(&version, &steps, &modeList, &manual) != 1) {
        UTIL::Log_Error(kTag, "Fail to get fan type data.");
        return false;
    }
    mFanModeListBitmap = modeList;
    mFanManualBitmap = manual;
    // Stored last, because a nonzero count marks the bitmaps as filled. A failure, or a count of
    // 0, means asking again at the next use.
    mFanStepCount = steps;
    return true;
}
