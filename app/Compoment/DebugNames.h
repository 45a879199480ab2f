// Names of Qt event types and focus reasons for debug log lines.
#pragma once

#include <QString>
#include <Qt>

class QEvent;

// The type's name for the types the application logs; "" for any other.
QString getEventNameString(QEvent* event);
QString getFocusReasonString(Qt::FocusReason reason);
