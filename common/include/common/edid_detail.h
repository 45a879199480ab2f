// A saved display: its identity text and its maker's name, as the EDID
// settings file keeps them.
#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

struct st_edidDetail {
    QString edid;             // the display id
    QString manufactureName;  // the maker's name from the EDID
};

inline bool operator==(const st_edidDetail& a, const st_edidDetail& b) {
    return a.edid == b.edid && a.manufactureName == b.manufactureName;
}

Q_DECLARE_METATYPE(st_edidDetail)
