// panelapp's one translator between the diagnostic page and the WMI driver
// calls the service runs for the desktop: requests go out as argument
// blocks with their method id, results come back by method id alone and
// leave as decoded signals, for most methods ending with the status byte.
// Keeps nothing between results.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <string>

#include "common/wmi_blocks.h"

namespace hdmicec {

class HDMICECController : public QObject {
    Q_OBJECT
public:
    // The process's controller, made on first use.
    static HDMICECController* getInst();

    // Tests make their own; the program uses getInst().
    explicit HDMICECController(QObject* parent = nullptr);

    void getEDIDInfo(wmi_output_t data);
    void onGetHDMIDisplayInfoRecevied(wmi_output_t data);
    void convertRawDataToHex(wmi_output_t data);
    void getErrorCode(wmi_output_t data);
    bool getMonitorDescriptorData(std::string& text, unsigned char tag, wmi_output_t data);
    QList<int> hdmiPortDispalyDeviceConnectedOrCecSupport(unsigned char bitmap);
    bool isKthBitSet(char n, char k);

signals:
    void notifyInvokeWMICall(g_wmi_args_t input, int function);
    void notifyNumberOfHDMIPorts(int count);
    void notifyHDMIPortsConnectedTODisplay(QList<int> ports);
    void notifyHDMICECSupported(QList<int> ports);
    void notifyWMICommandOutput(wmi_output_t data);
    void notifyDisplayEmulationSWCtrl(wmi_output_t data);
    void notifyWMICommandErrorOutput(int status);
    void notfyPhysicalAddressChanged(QString address);
    void notifyLogicalAddressChanged(int address);
    void notifyHpdInChanged(int value);
    void notifyHpdOutChanged(int value);
    void notifyDisplayDevicePowerStatusChanged(int status);
    void notifyHumanReadableEDID(QString text);

public slots:
    void onInvokeWMICall(int functionId, int port, int arg);
    void onGetDisplayHDMIProperties();
    void getDisplayEmulationBySWCTRL();
    void onWMIOutput(wmi_output_t data, int function);
    void getAddressOnHdmiViaCec(wmi_output_t data);
    void getHpdStatusOnHdmi(wmi_output_t data);
    void queryDisplayDevicePowerStatus(wmi_output_t data);
};

}  // namespace hdmicec
