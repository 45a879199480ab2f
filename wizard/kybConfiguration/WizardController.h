// The wizard's access point to its command link and its discovery table.
// A new command link at every wizard run, so nothing queued for an earlier
// run is sent; the link's not-responding, refusal and taken reports are
// passed on.
#pragma once

#include <QObject>

#include "../ipc/IPCHandler.h"
#include "KYBDiscoveryModel.h"

class KybConfigurationHandler;

class WizardController : public QObject {
    Q_OBJECT
public:
    // The process's controller, made on first call.
    static WizardController* getInst();

    explicit WizardController(QObject* parent = nullptr);
    ~WizardController() override;

    // Fetch anew for every use: resetIPCSocket replaces it.
    IPCHandler* getHandler() const { return handler_; }
    KYBDiscoveryModel* getKybdiscoverymodel() const { return model_; }
    KybConfigurationHandler* getKybConfigurationHandler() const;

    // Replaces the command link. The old one may be in its own tick (its
    // give-up leads here): it is stopped and its sockets closed at once,
    // so the new one binds the answer port, and deleted later.
    void resetIPCSocket();

signals:
    void notifyKYBNotResponding(int ip);
    void notifyKYBRefused(int ip, int functionId, QByteArray payload);
    void notifyCommandTaken(SocketMessageFormatCommand command, int answeredAs);

public slots:
    void KYBNotResponding(int ip);

private:
    void retire(IPCHandler* handler);

    IPCHandler* handler_ = nullptr;
    KYBDiscoveryModel* model_ = nullptr;
};
