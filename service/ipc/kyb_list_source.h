// Where the receiver takes the device list from: the pairing controller in
// the service, a plain list in tests.
#pragma once

#include <QList>

#include "common/kyb_detail.h"

namespace ipc {

class KybListSource {
public:
    virtual ~KybListSource() = default;
    virtual QList<ConfigKYBDetail> getKybInfoList() = 0;
};

}  // namespace ipc
