/*
 * Answers board questions by passing them to the models lookups, adding the object's current model
 * type to each. The GPIO id mapping also uses the object's own pin type, while the capability
 * query takes it from the caller.
 */
#include "models/hw_tables.h"

#include "model_info/model_info.h"
#include "util/util.h"

unsigned int ModelInfo::GetGPIOIDMappingsTbl(unsigned int id) const {
    return models::gpioIdToIoId(mCurrentModelType, mGpioPinType, id);
}

int ModelInfo::GetGPIOSupportCaps(unsigned int id, unsigned int* inputs, unsigned int* outputs, int pinType,
                                  int extIo) const {
    return models::gpioSupportCaps(mCurrentModelType, pinType, extIo, id, inputs, outputs);
}

int ModelInfo::GetVoltageResistor(int voltageType, unsigned int* first, unsigned int* second) const {
    UTIL::Log_Debug("ModelInfo", "GetVoltageResistor, voltageType : %d", voltageType);
    return models::voltageResistor(mCurrentModelType, voltageType, first, second);
}
