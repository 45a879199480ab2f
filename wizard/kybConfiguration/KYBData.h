// The wizard's record of one device: what it announced plus what the wizard
// learned or did while configuring it. Equal by key alone, so list searches
// find a device whatever else changed.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <cstdint>

#include "common/kyb_detail.h"

class KYBData {
public:
    KYBData() = default;
    // From an announcement: the announced fields, key and name trimmed.
    static KYBData fromDetail(const ConfigKYBDetail& detail);

    uint32_t ip = 0;  // first octet in the most significant byte; 0 none
    // Bits of `ports` a record keeps: HDMI port 1 and port 2.
    static constexpr uint32_t kKnownPorts = 3;

    uint32_t ports = 0;
    uint32_t displayMode = 0;  // 3: persistent display emulation on
    uint32_t currentState = 0;
    QString key;
    QString systemName;
    QList<QByteArray> edidList;
    int configenabled = 0;
    bool persistentDisableMessageSent = false;
    bool persistentEnableMessageSent = false;
    bool disconnectSecondaryPortMessageSent = false;
    bool connectPrimaryPortMessageSent = false;
    bool connectSecondaryPortMessageSent = false;
    QString displayId1;
    QString label;
    QString shortLabel;

    uint32_t getIp() const { return ip; }
    void setIp(uint32_t v) { ip = v; }
    uint32_t getPorts() const { return ports; }
    void setPorts(uint32_t v) { ports = v; }
    uint32_t getDisplayMode() const { return displayMode; }
    void setDisplayMode(uint32_t v) { displayMode = v; }
    QString getKey() const { return key; }
    void setKey(const QString& v) { key = v; }
    QString getSystemName() const { return systemName; }
    void setSystemName(const QString& v) { systemName = v; }
    QList<QByteArray> getEdidList() const { return edidList; }
    void setEdidList(const QList<QByteArray>& v) { edidList = v; }
    int getConfigenabled() const { return configenabled; }
    void setConfigenabled(int v) { configenabled = v; }
    bool getConnectSecondaryPortMessageSent() const { return connectSecondaryPortMessageSent; }
    void setConnectSecondaryPortMessageSent(bool v) { connectSecondaryPortMessageSent = v; }
    void setDisplayId1(const QString& v) { displayId1 = v; }
    // displayId1, or else the label with line feeds as "_" and no blanks.
    QString getDisplayId1() const;

    bool operator==(const KYBData& other) const { return key == other.key; }
};

Q_DECLARE_METATYPE(KYBData)

// For queued signals; safe to call more than once.
void registerKybDataMetaTypes();
