// Which board port each Ethernet interface is, as the server monitor asks
// once when it starts. Same classification as the device-address functions.
#pragma once

#include <QMap>

#include "common/kyb_ip_address.h"

class NetworkAdapters {
public:
    static NetworkAdapters* getInst();

    explicit NetworkAdapters(playerfailover::InterfaceSource source = {}) : source_(std::move(source)) {}

    void fillDataIntoMap();
    const QMap<int, CORRESPONDING_LED>& interfaceMap() const { return map_; }

private:
    playerfailover::InterfaceSource source_;
    QMap<int, CORRESPONDING_LED> map_;
};
