/*
 * Owns the command link and the discovery table, and swaps the link for a fresh one on request.
 * resetIPCSocket retires the old handler, creates another and wires its three reports to this
 * object's signals, so listeners connect here once and survive each swap. The table is kept across
 * resets.
 */
#include "WizardController.h"

#include "KybConfigurationHandler.h"

WizardController* WizardController::getInst() {
    static WizardController instance;
    return &instance;
}

WizardController::WizardController(QObject* parent) : QObject(parent) {
    // Not relayed: every run's link comes from resetIPCSocket.
    handler_ = new IPCHandler();
    model_ = new KYBDiscoveryModel(0, 4);
}

WizardController::~WizardController() {
    delete model_;
    delete handler_;
}

KybConfigurationHandler* WizardController::getKybConfigurationHandler() const {
    return KybConfigurationHandler::getInst();
}

void WizardController::retire(IPCHandler* handler) {
    // Cut off before shutDown, so nothing the old link still reports can be taken for news of the
    // new run.
    disconnect(handler, &IPCHandler::KYBNotResponding, this, &WizardController::KYBNotResponding);
    disconnect(handler, &IPCHandler::KYBRefused, this, &WizardController::notifyKYBRefused);
    disconnect(handler, &IPCHandler::commandTaken, this, &WizardController::notifyCommandTaken);
    handler->shutDown();
    handler->deleteLater();
}

void WizardController::resetIPCSocket() {
    if (handler_) {
        retire(handler_);
        handler_ = nullptr;
    }
    handler_ = new IPCHandler();
    // Direct connections run the relay inside the handler's emit, so a listener may call
    // resetIPCSocket while the old handler is still on the stack. That is why retire uses
    // deleteLater.
    connect(handler_, &IPCHandler::KYBNotResponding, this, &WizardController::KYBNotResponding,
            Qt::DirectConnection);
    connect(handler_, &IPCHandler::KYBRefused, this, &WizardController::notifyKYBRefused, Qt::DirectConnection);
    connect(handler_, &IPCHandler::commandTaken, this, &WizardController::notifyCommandTaken, Qt::DirectConnection);
}

void WizardController::KYBNotResponding(int ip) { emit notifyKYBNotResponding(ip); }
