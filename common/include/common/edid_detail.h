// One display of the EDID list: its identity and its maker's name, as the
// EDID settings file keeps them (plain byte texts).
#pragma once

#include <QByteArray>
#include <QMetaType>

struct st_edidDetail {
    QByteArray edid;             // the display's EDID identifier text (logged as its MD5)
    QByteArray manufactureName;  // the display maker's name

    bool operator==(const st_edidDetail&) const = default;
};

Q_DECLARE_METATYPE(st_edidDetail)
