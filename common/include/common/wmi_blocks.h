// The WMI call's argument and result blocks as signal arguments.
#pragma once

#include <QMetaType>

#include "kyb_wmi_hdmi_lib.h"

Q_DECLARE_METATYPE(g_wmi_args_t)
Q_DECLARE_METATYPE(wmi_output_t)
