/*
 * Turns the board name and the DMI record into a model number and its hardware columns, then
 * answers support questions from them. The constructor reads both sources first, and init()
 * matches the name against the model table, copies the columns into the fields and has the
 * configuration written from them. The column getters look up whatever model number they are
 * given, while the feature predicates work on the identified model or the board name, so they are
 * meaningful only after init() has run.
 */
#include "model_info/model_info.h"

#include "models/model_table.h"
#include "util/util.h"

namespace {

constexpr const char* kTag = "ModelInfo";

const models::ModelRow& row(int model) { return models::rowOf(model); }

// `feature` is a mask from models::Missing; one set bit in common with the row is enough.
bool lacks(int model, unsigned feature) { return (row(model).missing & feature) != 0; }

}  // namespace

ModelInfo::ModelInfo() {
    mModelName = UTIL::GetModelName();
    UTIL::Log_Info(kTag, "GetModelName %s", mModelName.c_str());
    if (!mDmiData) mDmiData = std::make_unique<DmiData>();
    // The record has to be parsed before init(), because columns marked kFromDmi are worked out
    // from its mGPIOSource.
    UTIL::GetDMIstringParsedData(*mDmiData);
    init();
    // Without a fan map in the record the map comes from libboardio's
    // firmware fan tables, which answer only once the adapter has
    // initialised libboardio: asking now would only fail (with libboardio's
    // error line on every start), so the first use builds it.
    if (mDmiData->mFanMapText.size() > 4) ConvertedFanId2IoFanId(mDmiData->mFanMapText);
    LoadDriverModule();
}

ModelInfo::~ModelInfo() = default;

void ModelInfo::init() {
    // The first matching row wins, so table order matters: a name with "KBS-12A-T" also contains
    // model 12's "KBS-12A", but the row of model 15 is tried first. Without a match the model
    // number stays as it was, 0 on a new object.
    for (const auto& r : models::modelTable()) {
        if (UTIL::ContainsVectorElm(mModelName, r.nameKeys)) {
            mCurrentModelType = r.model;
            break;
        }
    }
    UTIL::Log_Info(kTag, "MODEL %d", mCurrentModelType);
    if (mCurrentModelType != 0) mModelSupported = true;

    mGpioType = GetGpioAccessType(mCurrentModelType);
    mGpioPinType = GetGpioPinType(mCurrentModelType);
    mWdtType = GetWDTAccessType(mCurrentModelType);
    mHwmonType = GetHWMONAccessType(mCurrentModelType);
    mBuzzerControlType = GetBuzzerControlType(mCurrentModelType);
    mUsbType = GetUSBAccessType(mCurrentModelType);
    mFanIoType = GetFanIoType(mCurrentModelType);
    mGpioIoType = GetGpioIoType(mCurrentModelType);
    mWdtIoType = GetWdtIoType(mCurrentModelType);
    mECType = GetECType(mCurrentModelType);

    // Must follow the assignments above, since it writes mFanIoType, mGpioIoType and mWdtIoType as
    // they stand in the fields.
    GenerateModelConfig(static_cast<unsigned int>(mCurrentModelType));

    UTIL::Log_Debug(kTag, "mGpioType = %d", mGpioType);
    UTIL::Log_Debug(kTag, "mGpioPinType = %d", mGpioPinType);
    UTIL::Log_Debug(kTag, "mWdtType = %d", mWdtType);
    UTIL::Log_Debug(kTag, "mHwmonType = %d", mHwmonType);
    UTIL::Log_Debug(kTag, "mBuzzerControlType = %d", mBuzzerControlType);
    UTIL::Log_Debug(kTag, "mUsbType = %d", mUsbType);
    UTIL::Log_Debug(kTag, "mFanIoType = %d", mFanIoType);
    UTIL::Log_Debug(kTag, "mGpioIoType = %d", mGpioIoType);
    UTIL::Log_Debug(kTag, "mWdtIoType = %d", mWdtIoType);
    UTIL::Log_Debug(kTag, "mECType = %d", mECType);
}

int ModelInfo::gpioTypeFromDmi() const {
    // Without a parsed record the board is taken to have Super I/O GPIO, the same answer an
    // unlisted source gets at the end.
    if (!dmiParsed()) return 1;
    int source = mDmiData->mGPIOSource;
    UTIL::Log_Debug(kTag, "mDmiData->mGPIOSource = %d", source);
    // Type 5 is the value that makes isGPIOSupported() answer false.
    if (source == DMI_GPIO_NOT_SUPPORT) return 5;
    if (source == DMI_GPIO_SIO) return 1;
    if (source == DMI_GPIO_SMBUS_TYPE1 || source == DMI_GPIO_SMBUS_TYPE2) return 2;
    if (source >= DMI_GPIO_EC_CH0 && source <= DMI_GPIO_EC_CH5) return 3;
    return 1;
}

int ModelInfo::gpioPinTypeFromDmi() const {
    // Tests the same channel range that gpioTypeFromDmi() maps to type 3. Every other source, and
    // an unparsed record, gives the default pin type 0.
    if (dmiParsed() && mDmiData->mGPIOSource >= DMI_GPIO_EC_CH0 && mDmiData->mGPIOSource <= DMI_GPIO_EC_CH5) return 1;
    return 0;
}

int ModelInfo::GetGpioAccessType(int model) {
    int v = row(model).gpioType;
    // Model 1 has a fixed 2 in this column and returns it directly; model 7 has kFromDmi, so its
    // answer depends on the record.
    return v == models::kFromDmi ? gpioTypeFromDmi() : v;
}

int ModelInfo::GetGpioPinType(int model) {
    int v = row(model).gpioPinType;
    return v == models::kFromDmi ? gpioPinTypeFromDmi() : v;
}

int ModelInfo::GetWDTAccessType(int model) { return row(model).wdtType; }
int ModelInfo::GetHWMONAccessType(int model) { return row(model).hwmonType; }
int ModelInfo::GetUSBAccessType(int model) { return row(model).usbType; }

int ModelInfo::GetBuzzerControlType(int model) {
    UTIL::Log_Debug(kTag, "GetBuzzerControlType, model = %d", model);
    return row(model).buzzerControlType;
}

int ModelInfo::GetFanIoType(int model) {
    UTIL::Log_Debug(kTag, "GetFanIoType, model = %d", model);
    return row(model).fanIoType;
}

int ModelInfo::GetGpioIoType(int model) {
    UTIL::Log_Debug(kTag, "GetGpioIoType, model = %d", model);
    return row(model).gpioIoType;
}

int ModelInfo::GetWdtIoType(int model) {
    UTIL::Log_Debug(kTag, "GetWdtIoType, model = %d", model);
    return row(model).wdtIoType;
}

int ModelInfo::GetECType(int model) {
    UTIL::Log_Debug(kTag, "GetECType, model = %d", model);
    return row(model).ecType;
}

// The table lists what is absent, so a row with no bits set supports everything asked here. That
// includes the unidentified row, while model 36 has all six bits set.
bool ModelInfo::isHwMonitorSupported() const { return !lacks(mCurrentModelType, models::kNoHwMonitor); }
bool ModelInfo::isWDTSupported() const { return !lacks(mCurrentModelType, models::kNoWatchdog); }
bool ModelInfo::isPwrScheduleSupported() const { return !lacks(mCurrentModelType, models::kNoPowerSchedule); }
bool ModelInfo::isFanControlSupported() const { return !lacks(mCurrentModelType, models::kNoFanControl); }
bool ModelInfo::isBeepSupported() const { return !lacks(mCurrentModelType, models::kNoBuzzer); }
bool ModelInfo::isI2cSupported() const { return !lacks(mCurrentModelType, models::kNoI2c); }
bool ModelInfo::isUsbSupported() const { return row(mCurrentModelType).usbDriver; }

bool ModelInfo::isGPIOSupported() const {
    // The name decides before the type, because these boards share a model number with boards that
    // do have GPIO: "KBS-10A-NG" is identified as model 10 through "KBS-10A".
    if (UTIL::ContainsVectorElm(mModelName, models::gpioOffKeys())) return false;
    UTIL::Log_Debug(kTag, "mGpioType= %d", mGpioType);
    return mGpioType != 5;
}

bool ModelInfo::isCpuTemperatureFromChipset() const {
    // Asks the name, not the model number, since model 11 also covers boards such as "KBS-11A" for
    // which this is false.
    return UTIL::ContainsVectorElm(mModelName, models::cpuTempFromChipsetKeys());
}
