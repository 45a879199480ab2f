/*
 * Fetches the failover board codes from the process-wide settings store.
 */
#include "wmi/failover_list.h"

#include "XMLReadWriteControllerbase.h"

namespace kybwmi {

QList<QString> storedFailoverList() {
    return dataB::XMLReadWriteControllerbase::Inst()->getPlayerFailoverCapableList();
}

}  // namespace kybwmi
