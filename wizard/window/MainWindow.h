// The wizard's window: the form, the engine's view, the page actions, the
// saved topology list and dragging the frameless window by its body.
#pragma once

#include <QList>
#include <QMainWindow>
#include <QPoint>
#include <memory>

#include "ImageData.h"
#include "WizardEngine.h"
#include "wizard_art.h"
#include "wizard_view.h"

class QLabel;
class Dialog;
class TopologyDrawing;
class QListWidgetItem;
class QMessageBox;
class Form2;
namespace view {
class SystemTrayWidget;
}
namespace Ui {
class MainWindow;
}

class MainWindow : public QMainWindow, public wizardengine::WizardView {
    Q_OBJECT
public:
    // The process's window, made on first call.
    static MainWindow* getInst();

    explicit MainWindow(QWidget* parent = nullptr, wizardengine::WizardIntervals intervals = {},
                        multicast::MulticastMessageController* listener = nullptr,
                        WizardController* controller = nullptr);
    ~MainWindow() override;

    Ui::MainWindow* form() const { return ui.get(); }
    wizardengine::WizardEngine& engine() { return *engine_; }
    const QList<ImageData>& images() const { return imageList; }
    QMessageBox* notice() const { return notice_; }
    Dialog* messageDialog() const { return messageDialog_; }
    TopologyDrawing* drawing() const { return drawing_; }
    view::SystemTrayWidget* tray() const { return tray_; }

    // WizardView
    void showPage(wizardengine::Page page) override;
    void setStepper(wizardengine::Stepper step) override;
    void showNotice(const QString& text) override;
    void hideNotice() override;
    void setWaitNotice(const QString& text) override;
    void setConfirmRowVisible(bool visible) override;
    void setConfirmChecked(bool checked) override;
    void setDiscoveryNextEnabled(bool enabled) override;
    void setPrimaryNextEnabled(bool enabled) override;
    void setResetEnabled(bool enabled) override;
    void setNoKybLabelVisible(bool visible) override;
    void setVersionText(const QString& text) override;
    void initDiscoveryPage() override;
    void setAnimation(wizardengine::Animation animation) override;
    void animateSec() override;
    void clearAnimatedDevices() override;
    void drawSummary(const QList<KYBData>& devices) override;
    void showTopologyData() override;
    void saveTopologyImage() override;
    void showMessageBox(const QString& title, const QString& text) override;
    void setClosing(bool closing) override;

    // The step captions' styles: the current step a point larger.
    static void increaseCurrentTextSize(QWidget* widget);
    static void setNormalfontsize(QWidget* widget);

    // The saved topology list.
    void loadImageData();
    void insertImageInUI(const ImageData& record);
    void saveToplogyImage() { saveTopologyImage(); }

public slots:
    // The ticked devices of the discovery table.
    void drawTopology(const QList<KYBData>& selected);
    void animatePri();
    void on_pushButton_Next_clicked();
    void on_resetKYBButton_clicked();
    void on_checkBoxConfirmPrimaryConnections_stateChanged(int state);
    void on_pushButtonNextOnPrimaryConfig_clicked();
    void on_primaryStartover_clicked();
    void on_pushButtonStartFromOverFailover_clicked();
    void on_pushButtonSummaryStartOver_clicked();
    void on_closebutton_clicked();
    void on_minimizeButton_clicked();
    void showApplicationEvent();
    // The tray's Exit: as the close button.
    void onTrayExit();
    // SIGTERM and its kind (a log-out, a shutdown): the devices released
    // as by the close button, within its first second only; during Close's
    // wait it ends the wait.
    void endOnSignal();
    // The program's end itself, once the devices are released.
    void onSystrayExit();
    // Re-centres the window on the primary screen's available area.
    void screenChanged(const QRect& geometry);

protected:
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void onRename(const QString& newName, const std::string& oldName, bool* ok);
    void onDelete(QListWidgetItem* item, const QString& name);
    void addPlaceholder();
    void setStepIcon(QLabel* icon, wizardart::Step step);
    void setLabelWithoutLink();
    void setToolTipOnNextPushButton();
    // Every way out: the devices released, the link's close flush given a
    // second, then (when asked) up to kRebootWaitTurns more seconds for
    // what it owes: devices rebooting out of persistent display to be
    // heard and get it back, and give-backs sent to be answered. Close again after the first second: the end at once. A signal
    // never waits for them: at once, or at the end of that first second.
    void endReleasing(bool waitForReboots);
    static constexpr int kRebootWaitTurns = 120;
    // Start Over cancelled the close.
    void stopClosing();
    // The program's end from Close's wait, saying who stays without
    // persistent display.
    void endNow(const char* why);
    // Start Over, unless a signal is ending the program.
    void startOver();

    std::unique_ptr<Ui::MainWindow> ui;
    std::unique_ptr<wizardengine::WizardEngine> engine_;
    QMessageBox* notice_ = nullptr;
    Dialog* messageDialog_ = nullptr;
    TopologyDrawing* drawing_ = nullptr;
    view::SystemTrayWidget* tray_ = nullptr;
    wizardengine::Animation animation_ = wizardengine::Animation::None;
    QMetaObject::Connection animationTick_;
    // Close's wait while the link's close flush runs.
    std::unique_ptr<wizardtime::Ticker> closeWait_;
    int closeTurns_ = 0;
    bool waitForReboots_ = false;
    QString closeNotice_;
    // The controls a close disables, with what they were.
    QList<QPair<QWidget*, bool>> closedControls_;
    QList<ImageData> imageList;
    bool dragging = false;
    QPoint dragPosition;
};
