// The diagnostic page: the device's HDMI situation (port count, ports with
// a display, ports with CEC) and four HDMI-CEC commands on a chosen port,
// whose results show as a hex table, readable text and a status line; the
// input switch answers with a toast. Talks only to the HDMI-CEC controller.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>
#include <memory>

#include "common/wmi_blocks.h"

class DiagnosticCmdOutputWidget;
class QStandardItemModel;
class Ui_DiagnosticCustomWidget;
class Ui_HdmiCecCmdWidget;
class Ui_HdmiStatusWidget;

namespace hdmicec {
class HDMICECController;
}

class DiagnosticCustomWidget : public QWidget {
    Q_OBJECT
public:
    static inline const QString noerror = QStringLiteral("No Error");
    static inline const QString functionNotSupport = QStringLiteral("Function not support");
    static inline const QString Undefineddevice = QStringLiteral("Undefined device");
    static inline const QString ecnorespond = QStringLiteral("EC no respond");
    static inline const QString invalidParameter = QStringLiteral("Invalid Parameter");
    static inline const QString Nodebusy = QStringLiteral("Node busy");
    static inline const QString CommandExecutionFailure = QStringLiteral("Command execution failure");
    static inline const QString InvalidCECOpcode = QStringLiteral("Invalid CEC Opcode");
    static inline const QString DataBuffersizeisnotenough = QStringLiteral("Data Buffer size is not enough");
    static inline const QString Unexpectederror = QStringLiteral("Unexpected error");

    explicit DiagnosticCustomWidget(QWidget* parent = nullptr);
    ~DiagnosticCustomWidget() override;

    void connectWithHdmiCECController(hdmicec::HDMICECController* controller);
    void EnableCmdOutput(bool enable);
    void showToast(bool success);

    // The status table (3 rows: count, connected ports, CEC ports).
    QStandardItemModel* statusModel() const { return model_; }

signals:
    void notifyGetDisplayHDMIProperties();
    void notifyWDTmethodInvoke(int method, int port, int argument);

public slots:
    void onPageRefresh();
    void on_ExecuteBtn_clicked();
    void onCurrentCmdChanged(int index);
    void onOutputViewModeChanged();
    void onNumberOfHDMIPortChange(int count);
    void onHDMIPortConnectedToDisplay(QList<int> ports);
    void onHDMICECSupported(QList<int> ports);
    void onCommandOutputReceived(wmi_output_t data);
    void onPhysicalAddressChanged(QString address);
    void onLogicalAddressChanged(int address);
    void onHpdInChanged(int hpdInData);
    void onHpdOutChanged(int hpdOutData);
    void onDisplayDevicePowerStatusChanged(int displayPowerStatus);
    void onEDIDInfoReceived(QString info);
    void onErrorOutputReceived(int error);

private:
    void fillErrorTexts();
    void setStatusCell(int row, const QString& text);

    std::unique_ptr<Ui_DiagnosticCustomWidget> ui_;
    std::unique_ptr<Ui_HdmiStatusWidget> statusUi_;
    std::unique_ptr<Ui_HdmiCecCmdWidget> cmdUi_;
    // Builds the output view into the command area; the page owns it.
    std::unique_ptr<DiagnosticCmdOutputWidget> output_;
    QStandardItemModel* model_;
    QMap<int, QString> errorTexts_;
    // An input switch went out and no result with a hex table came since:
    // the next status is its outcome (a switch's result has no table).
    bool switchPending_ = false;
};
