/*
 * Shows the HDMI status table and runs HDMI CEC commands through the shared HDMICECController,
 * with signals and slots in both directions. A page refresh asks for the HDMI properties; the
 * answers fill the table, and the list of connected ports fills the port box and decides whether
 * Execute can be used. A click on Execute disables the button and sends method and port to the
 * controller, whose answers arrive in separate slots for the raw table, the decoded text and the
 * error code. The error code, 0 included, closes a run: it enables the button again and, for the
 * input switch, raises a toast instead of filling the error line.
 */
#include "DiagnosticCustomWidget.h"

#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTextEdit>

#include "DiagnosticCmdOutputWidget.h"
#include "DiagnosticCustomWidgetForm.h"
#include "DiagnosticSwitchButton.h"
#include "HDMICECController.h"
#include "HdmiCecCmdWidgetForm.h"
#include "HdmiStatusWidgetForm.h"
#include "TeskToast.h"
#include "diagnostic_texts.h"

namespace {
// Rows of the status model. The labels in column 0 and the values written by setStatusCell both
// use them, so the two stay in step.
constexpr int kRowCount = 0;
constexpr int kRowConnected = 1;
constexpr int kRowCec = 2;
constexpr int kToastX = 170;
constexpr int kToastY = 200;

// The returned array is a temporary that lives until the end of the full statement, so constData()
// on it is valid inside a qInfo call but must not be stored.
QByteArray utf8(const QString& s) { return s.toUtf8(); }
}  // namespace

// The order matters: the page's form creates the blocks into which the status form, the command
// form and the output view are then built, and the connections and EnableCmdOutput need those
// parts to exist. The model has this page as its parent and is deleted with it.
DiagnosticCustomWidget::DiagnosticCustomWidget(QWidget* parent)
    : QWidget(parent),
      ui_(std::make_unique<Ui_DiagnosticCustomWidget>()),
      statusUi_(std::make_unique<Ui_HdmiStatusWidget>()),
      cmdUi_(std::make_unique<Ui_HdmiCecCmdWidget>()),
      model_(new QStandardItemModel(3, 2, this)) {
    ui_->setupUi(this);
    statusUi_->setupUi(ui_->HdmiStatusBlock);
    statusUi_->HdmiStatusLabel->setText("System HDMI Status");

    model_->setItem(kRowCount, 0, new QStandardItem("Number of the HDMI ports"));
    model_->setItem(kRowConnected, 0, new QStandardItem("HDMI ports connected to displays"));
    model_->setItem(kRowCec, 0, new QStandardItem("KYB support HDMI CEC"));
    QTableView* table = statusUi_->tableView;
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->setFocusPolicy(Qt::NoFocus);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    table->setModel(model_);
    // Needs the model to be set already, since without one the table has no rows or columns whose
    // size could be set.
    for (int row = 0; row < model_->rowCount(); ++row) table->setRowHeight(row, 14);
    table->setColumnWidth(0, 220);
    table->setColumnWidth(1, 220);
    table->show();

    cmdUi_->setupUi(ui_->HdmiCecCmdBlock);
    cmdUi_->HdmiCecCmdTitleLabel->setText("HDMI CEC Command");
    cmdUi_->HdmiCecCmdLabel->setText("Command");
    cmdUi_->SelectLabel->setText("Select");
    cmdUi_->HdmiPortComboBox->setCurrentIndex(0);

    // The holder has no parent, so the page's smart pointer deletes it, while the widgets it made
    // belong to CmdOutputRegion. Neither deletes the other's part.
    output_ = std::make_unique<DiagnosticCmdOutputWidget>(ui_->CmdOutputRegion);

    connect(cmdUi_->CecCmdComboBox, SIGNAL(currentIndexChanged(int)), this, SLOT(onCurrentCmdChanged(int)));
    connectWithHdmiCECController(hdmicec::HDMICECController::getInst());
    connect(output_->SwitchButton, SIGNAL(outputViewModeChanged()), this, SLOT(onOutputViewModeChanged()));

    // Output and Execute stay off until the controller reports at least one connected port.
    EnableCmdOutput(false);
    ui_->ExecuteBtn->setEnabled(false);
    fillErrorTexts();
}

// Defaulted here, where the form and output types are complete, as unique_ptr needs in order to
// delete them.
DiagnosticCustomWidget::~DiagnosticCustomWidget() = default;

// Maps the controller's error codes to the texts for the error line; 22, for example, gives
// functionNotSupport. Code 0 has an entry too, because a successful run also reports its code.
void DiagnosticCustomWidget::fillErrorTexts() {
    errorTexts_ = {{0, noerror},
                   {22, functionNotSupport},
                   {226, Undefineddevice},
                   {227, ecnorespond},
                   {228, invalidParameter},
                   {229, Nodebusy},
                   {230, CommandExecutionFailure},
                   {231, InvalidCECOpcode},
                   {232, DataBuffersizeisnotenough},
                   {239, Unexpectederror}};
}

// These connections are matched by text at run time, so a signature that differs from the
// controller's gives only a warning and a slot that never runs. That is why
// notfyPhysicalAddressChanged must keep its spelling. Qt drops the connections when either object
// is destroyed, so the page needs no disconnect.
void DiagnosticCustomWidget::connectWithHdmiCECController(hdmicec::HDMICECController* controller) {
    connect(this, SIGNAL(notifyGetDisplayHDMIProperties()), controller, SLOT(onGetDisplayHDMIProperties()));
    connect(this, SIGNAL(notifyWDTmethodInvoke(int,int,int)), controller, SLOT(onInvokeWMICall(int,int,int)));
    connect(controller, SIGNAL(notifyNumberOfHDMIPorts(int)), this, SLOT(onNumberOfHDMIPortChange(int)));
    connect(controller, SIGNAL(notifyHDMICECSupported(QList<int>)), this, SLOT(onHDMICECSupported(QList<int>)));
    connect(controller, SIGNAL(notifyHDMIPortsConnectedTODisplay(QList<int>)), this,
            SLOT(onHDMIPortConnectedToDisplay(QList<int>)));
    connect(controller, SIGNAL(notifyWMICommandOutput(wmi_output_t)), this,
            SLOT(onCommandOutputReceived(wmi_output_t)));
    connect(controller, SIGNAL(notifyWMICommandErrorOutput(int)), this, SLOT(onErrorOutputReceived(int)));
    connect(controller, SIGNAL(notfyPhysicalAddressChanged(QString)), this, SLOT(onPhysicalAddressChanged(QString)));
    connect(controller, SIGNAL(notifyLogicalAddressChanged(int)), this, SLOT(onLogicalAddressChanged(int)));
    connect(controller, SIGNAL(notifyHpdInChanged(int)), this, SLOT(onHpdInChanged(int)));
    connect(controller, SIGNAL(notifyHpdOutChanged(int)), this, SLOT(onHpdOutChanged(int)));
    connect(controller, SIGNAL(notifyDisplayDevicePowerStatusChanged(int)), this,
            SLOT(onDisplayDevicePowerStatusChanged(int)));
    connect(controller, SIGNAL(notifyHumanReadableEDID(QString)), this, SLOT(onEDIDInfoReceived(QString)));
}

// Goes back to the first command if the box has been filled, and empties both text views. The
// status table keeps its old values until the answers replace them.
void DiagnosticCustomWidget::onPageRefresh() {
    if (cmdUi_->CecCmdComboBox->count() > 0) cmdUi_->CecCmdComboBox->setCurrentIndex(0);
    emit notifyGetDisplayHDMIProperties();
    output_->HumanRedableOutput->clear();
    output_->CommandOutput->clear();
}

void DiagnosticCustomWidget::setStatusCell(int row, const QString& text) {
    // setItem deletes the item it replaces, so repeated refreshes do not pile up items.
    model_->setItem(row, 1, new QStandardItem(text));
}

void DiagnosticCustomWidget::onNumberOfHDMIPortChange(int count) {
    const QString text = QString::number(count);
    qInfo("number_of_hdmi_port = %s\n", utf8(text).constData());
    setStatusCell(kRowCount, text);
}

void DiagnosticCustomWidget::onHDMICECSupported(QList<int> ports) {
    const QString text = diagnostic::portListText(ports);
    qInfo("CECSupportedHDMI = %s\n", utf8(text).constData());
    setStatusCell(kRowCec, text);
}

// Rebuilds the port box from the new list, so an earlier choice of port is lost. For ports 1 and 3
// the box gets two items and Execute is enabled; for an empty list the box is empty, the output is
// hidden and Execute is disabled.
void DiagnosticCustomWidget::onHDMIPortConnectedToDisplay(QList<int> ports) {
    TeskComboBox* portBox = cmdUi_->HdmiPortComboBox;
    portBox->clear();
    for (int port : ports) portBox->addItem(diagnostic::portItemText(port));
    if (!ports.isEmpty()) {
        TeskComboBox* cmdBox = cmdUi_->CecCmdComboBox;
        // The commands are added only once, so later port lists keep the user's selected command.
        // They go in the order of diagnostic::commands(), because the click handler uses the box
        // index to look up the entry.
        if (cmdBox->count() == 0) {
            for (const diagnostic::Command& c : diagnostic::commands()) cmdBox->addItem(QString::fromUtf8(c.item));
            cmdBox->setCurrentIndex(0);
        }
        EnableCmdOutput(true);
        ui_->ExecuteBtn->setEnabled(true);
    } else {
        EnableCmdOutput(false);
        ui_->ExecuteBtn->setEnabled(false);
    }
    const QString text = diagnostic::portListText(ports);
    qInfo("hdmiPortConnectedToDisplay = %s\n", utf8(text).constData());
    setStatusCell(kRowConnected, text);
}

// No connect call in the constructor names this slot. Its name has the on_object_signal form that
// Qt's connectSlotsByName matches, so keep it in step with the button's object name.
void DiagnosticCustomWidget::on_ExecuteBtn_clicked() {
    // Disabled before anything is sent, so a second click cannot start another command while one
    // is running. onErrorOutputReceived enables it again.
    ui_->ExecuteBtn->setEnabled(false);
    // Reads the port number back out of the item's text, so portItemText and portOfItem must agree
    // on the format.
    const int port = diagnostic::portOfItem(cmdUi_->HdmiPortComboBox->currentText());
    // No port listed: nothing to run; the button waits for a port list.
    if (port < 0) return;
    output_->HumanRedableOutput->clear();
    output_->CommandOutput->clear();
    output_->ErrorOutput->clear();

    const int index = cmdUi_->CecCmdComboBox->currentIndex();
    int method = 0;
    // An empty box has index -1; the check keeps at() from being called with it.
    if (index >= 0 && index < diagnostic::commands().size()) {
        const diagnostic::Command& c = diagnostic::commands().at(index);
        qInfo("%s", c.logLine);
        method = c.method;
    }
    // Must be set before the emit: over a direct connection the controller's slot, and any answer
    // it sends from there, runs before emit returns.
    switchPending_ = index == diagnostic::kSwitchInputIndex;
    qInfo("method = %d , port =%d and argument=%d\n", method, port, 0);
    emit notifyWDTmethodInvoke(method, port, 0);
}

void DiagnosticCustomWidget::onCommandOutputReceived(wmi_output_t data) {
    // A result with a table is never the input switch's.
    switchPending_ = false;
    // The raw table does not end the run, so the button stays disabled until the error code
    // arrives.
    ui_->ExecuteBtn->setEnabled(false);
    output_->CommandOutput->setPlainText(diagnostic::hexTable(data));
}

// Clears the view, while onLogicalAddressChanged only appends. The physical address therefore has
// to arrive first; in the other order the logical line would be wiped.
void DiagnosticCustomWidget::onPhysicalAddressChanged(QString address) {
    output_->HumanRedableOutput->clear();
    output_->HumanRedableOutput->append("HDMI display's physical address: " + address);
    qInfo("HDMI display's physical address:  =%s", utf8(address).constData());
}

void DiagnosticCustomWidget::onLogicalAddressChanged(int address) {
    const QString text = QString::number(address);
    output_->HumanRedableOutput->append("HDMI display's logical address: " + text);
    qInfo("HDMI display's logical address:  =%s", utf8(text).constData());
}

void DiagnosticCustomWidget::onEDIDInfoReceived(QString info) {
    output_->HumanRedableOutput->setPlainText(info);
    // The text goes in as an argument and not as the format, so a percent sign in it is printed as
    // it stands.
    qInfo("%s", utf8(info).constData());
}

void DiagnosticCustomWidget::onDisplayDevicePowerStatusChanged(int displayPowerStatus) {
    // Cleared before the value is checked, so a status other than 0 or 1 leaves the view empty and
    // not showing the previous state.
    output_->HumanRedableOutput->clear();
    const char* line = displayPowerStatus == 1   ? "HDMI display power is On"
                       : displayPowerStatus == 0 ? "HDMI display power is Off"
                                                 : nullptr;
    if (!line) return;
    output_->HumanRedableOutput->append(line);
    qInfo("%s", line);
}

// Starts a new pair of lines that onHpdOutChanged completes by appending. Values 1 and then 0 give
// "HPD_IN : ENABLED" followed by "HPD_OUT : DISABLED". Any value but 1 counts as disabled.
void DiagnosticCustomWidget::onHpdInChanged(int hpdInData) {
    output_->HumanRedableOutput->clear();
    const char* line = hpdInData == 1 ? "HPD_IN : ENABLED" : "HPD_IN : DISABLED";
    output_->HumanRedableOutput->append(line);
    qInfo("%s", line);
}

void DiagnosticCustomWidget::onHpdOutChanged(int hpdOutData) {
    const char* line = hpdOutData == 1 ? "HPD_OUT : ENABLED" : "HPD_OUT : DISABLED";
    output_->HumanRedableOutput->append(line);
    qInfo("%s", line);
}

// While an input switch is pending, the code only picks the toast, and the error line stays empty.
// Otherwise its text is shown, and a code other than 0 also empties both views: 227 shows
// ecnorespond and leaves no output that could be taken for a result. With 0 the output stays.
void DiagnosticCustomWidget::onErrorOutputReceived(int error) {
    output_->ErrorOutput->clear();
    const QString text = diagnostic::errorText(errorTexts_, error);
    qInfo("errorStr =%s", utf8(text).constData());
    if (switchPending_) {
        switchPending_ = false;
        showToast(error == 0);
    } else {
        output_->ErrorOutput->setPlainText(text);
        if (error != 0) {
            output_->CommandOutput->clear();
            output_->HumanRedableOutput->clear();
        }
    }
    // Without a listed port there is nothing to run.
    ui_->ExecuteBtn->setEnabled(cmdUi_->HdmiPortComboBox->count() > 0);
}

void DiagnosticCustomWidget::showToast(bool success) {
    if (success) {
        TeskToast::showToast(":/resources/images/toast_success.png", "Applied successfully.",
                             "background-color: #1E481F; color: #F5F5F5; padding: 12px 0px 0px 50px; border: 1px "
                             "solid #6FC371; border-radius: 4px;",
                             this, kToastX, kToastY);
    } else {
        TeskToast::showToast(":/resources/images/toast_error.png", "Failed to Apply.",
                             "background-color: #5A140C; color: #F5F5F5; padding: 12px 0px 0px 50px; border: 1px "
                             "solid #E75B4B; border-radius: 4px;",
                             this, kToastX, kToastY);
    }
}

// Changes visibility only; the text in the views is kept, and the block that holds the parts stays
// where it is.
void DiagnosticCustomWidget::EnableCmdOutput(bool enable) {
    QWidget* parts[] = {output_->CommandOutput, output_->ErrorOutput,  output_->ErrorCodeLabel,
                        output_->HumanRedableOutput, output_->ResultLabel, output_->ViewByLabel,
                        output_->SwitchButton};
    for (QWidget* part : parts) part->setVisible(enable);
}

// Commands before the input switch show their result in the output view, while the switch itself
// answers with a toast and needs none. An index of -1, as from an emptied box, changes nothing.
void DiagnosticCustomWidget::onCurrentCmdChanged(int index) {
    if (index >= 0 && index < diagnostic::kSwitchInputIndex) {
        EnableCmdOutput(true);
    } else if (index == diagnostic::kSwitchInputIndex) {
        EnableCmdOutput(false);
    }
}

// Both views share one grid cell, so exactly one is left visible; checked means the readable one.
void DiagnosticCustomWidget::onOutputViewModeChanged() {
    const bool readable = output_->SwitchButton->isChecked();
    output_->HumanRedableOutput->setVisible(readable);
    output_->CommandOutput->setVisible(!readable);
}
