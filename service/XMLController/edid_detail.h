// One display of the EDID list.
#pragma once

#include <QByteArray>

struct st_edidDetail {
    QByteArray edid;             // the display's EDID identifier text (logged as its MD5)
    QByteArray manufactureName;  // the display maker's name

    bool operator==(const st_edidDetail&) const = default;
};
