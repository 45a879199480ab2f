// libboardmgr reaches libboardio only through its exported C interface.
#pragma once

#include "boardio/boardio.h"
#include "boardio/firmware_start.h"
