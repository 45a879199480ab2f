// The board codes that offer player failover, as the settings store read
// them from the player-failover settings file.
#pragma once

#include <QList>
#include <QString>

namespace kybwmi {

QList<QString> storedFailoverList();

}  // namespace kybwmi
