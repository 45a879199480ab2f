// The wizard's per-device steps as commands on the current command link.
// Four steps act once per record: they test and set a sent-once flag in
// the caller's record, so the wizard may call them on every check.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include "KYBData.h"
#include "common/edid_type.h"
#include "common/paired_info.h"
#include "common/qeld_state.h"

class KybConfigurationHandler : public QObject {
    Q_OBJECT
public:
    static KybConfigurationHandler* getInst();

    void compatiblityCheck(int ip, QELD_STATE state);

public slots:
    void ConnectPrimaryPort(KYBData& kyb);
    void ConnectSecondaryPort(KYBData& kyb);
    void DisconnectSecondaryPort(KYBData& kyb);
    void SendPersistentEnableMessage(KYBData& kyb);
    void SendPersistentDisableMessage(KYBData& kyb);
    void DisplayErrorMessage(KYBData kyb);
    void UpdateEdid(KYBData& kyb, EdidType type, const QString& displayId);
    void updateKYBState(int ip, QELD_STATE state);
    void UpdateKybPairTableMessage(int ip, const QList<PairedInfoStruct>& pairs);

private:
    KybConfigurationHandler() = default;
};
