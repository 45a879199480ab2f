// libboardmgr reaches libboardio only through its exported C interface.
#pragma once

#include "boardio/boardio.h"
