// Server addresses as they may appear in the log.
#pragma once

#include <QString>

namespace serverMonitor {

// The address with any user name and password before the host replaced by
// "***" ("http://admin:pw@10.0.0.5/x" -> "http://***@10.0.0.5/x"). The
// list file keeps what the operator typed; only log lines use this.
QString maskedServerName(const QString& serverName);

}  // namespace serverMonitor
