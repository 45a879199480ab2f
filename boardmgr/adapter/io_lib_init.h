// libboardio's initialisation exports as the set-up calls them. A table, so
// tests can put in exports that refuse or throw.
#pragma once

#include "util/boardio_api.h"

struct IoLibInit {
    int (*sio)(HWMONITOR_TYPE hwmonitorType, GPIO_TYPE gpioType);
    int (*ec)(EC_TYPE ecType, GPIO_TYPE gpioType);
    int (*kybEc)();
    void (*uninit)();
};

// The table in use: libboardio's exports unless a test replaced them.
IoLibInit& ioLibInit();
