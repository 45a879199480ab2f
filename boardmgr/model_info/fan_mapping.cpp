// The fan id map: which io fan (the fan on the chip) each board fan index
// 0..4 is, from the DMI fan map or from libboardio's firmware fan tables.
#include "model_info/model_info.h"
#include "util/boardio_api.h"
#include "util/util.h"

namespace {

constexpr const char* kTag = "ModelInfo";
constexpr int kFans = 5;

}  // namespace

int ModelInfo::TransferDmiFanId2EcFanId(int dmiFanId) const {
    if (dmiFanId < 1 || dmiFanId > 5) return -1;
    static constexpr int model26[] = {0, 4, 1, 2, 3};
    static constexpr int model28[] = {0, 3, 1, 2, -1};
    static constexpr int model30[] = {0, 1, -1, -1, -1};
    static constexpr int others[] = {0, -1, 1, 2, -1};
    const int* table = others;
    if (mCurrentModelType == 26)
        table = model26;
    else if (mCurrentModelType == 28)
        table = model28;
    else if (mCurrentModelType == 30)
        table = model30;
    return table[dmiFanId - 1];
}

int ModelInfo::ConvertedFanId2IoFanId(std::string fanMapText) {
    if (mFanIdMappingBuilt) return 1;
    if (mFanIdMappingFailed) return 0;
    int map[kFans] = {-1, 0, 0, 0, 0};
    if (fanMapText.size() <= 4) {
        // No DMI fan map: ask the firmware fan tables which fans exist. They
        // are known only once libboardio is initialised; until then the map
        // stays unbuilt and BuildFanIdMapping tries again.
        UTIL::Log_Debug(kTag, "Fan Mapping is empty");
        for (int i = 0; i < kFans; ++i) {
            bool present = false;
            if (HwmGetFanControlFanSupportByNsmf(static_cast<unsigned int>(i), &present) != 1) {
                UTIL::Log_Info(kTag, "Convert FanId to SIO Fail");
                mFanIdMappingFailed = mIoLibInitialised;
                return 0;
            }
            if (!present)
                map[i] = -1;
            else
                map[i] = mFanIoType == 1 ? TransferDmiFanId2EcFanId(i + 1) : i;
            UTIL::Log_Debug(kTag, "Fan Support %d %d", i, present ? 1 : 0);
        }
    } else {
        for (int j = 0; j < kFans; ++j) {
            int d = j < static_cast<int>(fanMapText.size()) ? fanMapText[j] - '0' : -1;
            if (d >= 1 && d <= 5)
                map[j] = mFanIoType == 1 ? TransferDmiFanId2EcFanId(d) : d - 1;
            else if (d == 0 && j <= 1)
                map[j] = j;
            else if (mCurrentModelType == 12 && j == 2)
                map[j] = 2;
            else
                map[j] = -1;
        }
    }
    for (int i = 0; i < kFans; ++i) {
        mFanIdMapping[i] = map[i];
        UTIL::Log_Debug(kTag, "ConvertedFanId2IoFanId mFanIdMapping[%d] = %d", i, mFanIdMapping[i]);
    }
    mFanIdMappingBuilt = true;
    return 1;
}

bool ModelInfo::BuildFanIdMapping() {
    if (!mFanIdMappingBuilt) ConvertedFanId2IoFanId(mDmiData ? mDmiData->mFanMapText : std::string());
    return mFanIdMappingBuilt;
}

int ModelInfo::GetIoFanId(int fanIndex) {
    if (fanIndex < 0 || fanIndex >= kFans) return -1;
    if (!BuildFanIdMapping()) return -1;
    return mFanIdMapping[fanIndex];
}

std::array<int, 5> ModelInfo::GetFanIdMapping() {
    std::array<int, 5> out{-1, -1, -1, -1, -1};
    if (BuildFanIdMapping())
        for (int i = 0; i < kFans; ++i) out[i] = mFanIdMapping[i];
    return out;
}
