#include "wmi/failover_list.h"

namespace kybwmi {

QList<QString> storedFailoverList() { return {}; }

}  // namespace kybwmi
