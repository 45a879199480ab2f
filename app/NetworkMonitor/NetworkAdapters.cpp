#include "NetworkAdapters.h"

NetworkAdapters* NetworkAdapters::getInst() {
    static NetworkAdapters instance;
    return &instance;
}

void NetworkAdapters::fillDataIntoMap() {
    // One classification for the whole program: the device-address
    // functions' own.
    playerfailover::KYBIPAddress addresses(source_);
    addresses.fillDataIntoMap();
    map_ = addresses.interfaceMap();
}
