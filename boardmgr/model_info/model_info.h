// ModelInfo: what board this is and what hardware it has.
//
// Constructing it reads the DMI board name and OEM record, identifies the
// model from the model table (models/model_table.h), fills the hardware
// columns, writes modelConfig.xml for the boards of the mixed back-end,
// builds the fan id map and loads the model's kernel drivers. It never
// fails: an unknown board is model 0 with the model-0 columns.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "dmi/dmi_data.h"

class ModelInfo {
public:
    ModelInfo();
    ~ModelInfo();
    ModelInfo(const ModelInfo&) = delete;
    ModelInfo& operator=(const ModelInfo&) = delete;

    // Identification and columns.
    void init();

    // Column getters: the column's value for a model number (total: any
    // number gives a value; the model-0 values for numbers not in the table).
    int GetGpioAccessType(int model);
    int GetGpioPinType(int model);
    int GetWDTAccessType(int model);
    int GetHWMONAccessType(int model);
    int GetUSBAccessType(int model);
    int GetBuzzerControlType(int model);
    int GetFanIoType(int model);
    int GetGpioIoType(int model);
    int GetWdtIoType(int model);
    int GetECType(int model);

    bool isModelSupported() const { return mModelSupported; }
    bool isHwMonitorSupported() const;
    bool isWDTSupported() const;
    bool isPwrScheduleSupported() const;
    bool isGPIOSupported() const;
    bool isFanControlSupported() const;
    bool isBeepSupported() const;
    bool isI2cSupported() const;
    bool isUsbSupported() const;
    // The board reads its CPU temperature from the chipset's thermal sensor
    // (libboardio temperature id 101) instead of the Super I/O.
    bool isCpuTemperatureFromChipset() const;

    // modelConfig.xml for the models of the mixed back-end: 1 written or
    // nothing to write, 0 at the first failed write.
    int GenerateModelConfig(unsigned int model);

    // Fan id map: io fan id per fan index 0..4, -1 for no such fan.
    // From the DMI fan map when the record has one, otherwise from
    // libboardio's firmware fan tables, which exist only once libboardio is
    // initialised. 1 built (now or before), 0 not built: until libboardio is
    // initialised the map is tried again later; once libboardio itself
    // failed to answer, the failure stands (asking again would run the
    // firmware tool for every fan lookup).
    int ConvertedFanId2IoFanId(std::string fanMapText);
    // libboardio is initialised: from now on its answers count.
    void markIoLibInitialised() { mIoLibInitialised = true; }
    // Builds the map if it is not built yet and may still be; call once
    // libboardio is initialised. True when the map is built.
    bool BuildFanIdMapping();
    bool isFanIdMappingBuilt() const { return mFanIdMappingBuilt; }
    // io fan id of a fan index; -1 for no such fan, an index outside 0..4,
    // or a map that cannot be built yet.
    int GetIoFanId(int fanIndex);
    // The five entries (all -1 while the map cannot be built).
    std::array<int, 5> GetFanIdMapping();
    // io fan id of the board's firmware fan number 1..5 (-1 none).
    int TransferDmiFanId2EcFanId(int dmiFanId) const;

    // Kernel driver loading.
    void LoadDriverModule();
    bool LoadGPIODriver();
    bool LoadWDTDriver();
    bool LoadHwmonDriver();
    bool LoadUSBDriver();
    bool LoadQELDWmiDriver();

    // Model hardware tables.
    unsigned int GetGPIOIDMappingsTbl(unsigned int id) const;
    int GetGPIOSupportCaps(unsigned int id, unsigned int* inputs, unsigned int* outputs, int pinType, int extIo) const;
    int GetVoltageResistor(int voltageType, unsigned int* first, unsigned int* second) const;

    // Fields, as the adapter reads them.
    std::string mModelName;
    int mCurrentModelType = 0;
    int mGpioPinType = 0;
    bool mModelSupported = false;
    int mBuzzerControlType = 0;
    int mGpioIoType = 0;
    int mFanIoType = 0;
    int mWdtIoType = 0;
    int mECType = 0;
    std::unique_ptr<DmiData> mDmiData;
    int mGpioType = 0;
    int mWdtType = 0;
    int mHwmonType = 0;
    int mUsbType = 0;
    int mIoType = 0;  // libboardio back-end chosen by the adapter's set-up

private:
    int gpioTypeFromDmi() const;
    int gpioPinTypeFromDmi() const;
    bool dmiParsed() const { return mDmiData && mDmiData->mDmiStringAvailable; }
    // Read through GetIoFanId / GetFanIdMapping, which build it first when
    // libboardio could not answer at construction.
    int mFanIdMapping[5] = {-1, 0, 0, 0, 0};
    bool mFanIdMappingBuilt = false;
    bool mIoLibInitialised = false;
    bool mFanIdMappingFailed = false;  // libboardio answered, and not with the tables
};
