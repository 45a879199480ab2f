#include "AppPlayerfailovercontroller.h"

namespace playerfailover {

AppPlayerfailovercontroller* AppPlayerfailovercontroller::getInst() {
    static AppPlayerfailovercontroller instance;
    return &instance;
}

}  // namespace playerfailover
