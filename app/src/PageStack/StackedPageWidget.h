// The stack of the application's eleven pages: every page is built once,
// in its frame; one is shown at a time. A stack made with Build::Now builds
// them all at once; with Build::Later a page is built when it is first
// shown or a notice for it comes, and the rest one per turn of the event
// loop once buildPendingPagesInTurn() is called (the window does so after
// its first paint), so that the first page is on the screen before the
// others are made; pages marked buildOnlyWhenAsked wait for their switch
// or notice.
#pragma once

#include <memory>
#include <optional>

#include <QList>
#include <QPointer>
#include <QWidget>

#include "FailoverFileTruth.h"
#include "PageFactory.h"

class PageWidget;
class QStackedWidget;
class QTimer;
class QVBoxLayout;
class TeskToolTip;
class QBoxLayout;
class Ui_DiagnosticTopLeftWidget;
class servicemanager;

class Ui_StackedPageWidget {
public:
    QVBoxLayout* verticalLayout;
    QStackedWidget* stackedWidget;
    PageWidget* hwinfoPage;
    PageWidget* diagnosticPage;
    PageWidget* fancontrolPage;
    PageWidget* gpiocontrolPage;
    PageWidget* usbswitchPage;
    PageWidget* i2ccontrolPage;
    PageWidget* buzzerPage;
    PageWidget* appmonitorPage;
    PageWidget* watchdogPage;
    PageWidget* failoverPage;
    PageWidget* pwschdulePage;
    void setupUi(QWidget* StackedPageWidget);
};

class StackedPageWidget : public QWidget {
    Q_OBJECT
public:
    // Widgets come from `factory` (null: the program's own); the failover
    // setting goes to the service through `link` (null: the process's).
    enum class Build { Now, Later };
    explicit StackedPageWidget(QWidget* parent = nullptr, const PageFactory* factory = nullptr,
                               servicemanager* link = nullptr, Build when = Build::Now);
    ~StackedPageWidget() override;

    QStackedWidget* stackedWidget() const;
    PageWidget* page(const QString& name) const;
    // The content widget a builder placed on a page (the failover page's
    // diagram, the GPIO page's widget, ...).
    QWidget* content(const QString& pageName) const;
    QWidget* failoverHead() const { return failoverHead_; }
    // Pages not built yet, in stack order.
    int pendingPages() const { return static_cast<int>(pending_.size()); }
    void buildPendingPages();
    // Builds the pending pages one per turn of the event loop, from the
    // next turn on (once; later calls change nothing).
    void buildPendingPagesInTurn();
    // A page the window does not offer (its sidebar entry hidden) is built
    // only when it is shown or a notice for it comes: built in turn, its
    // widgets would hold memory the user never sees.
    void buildOnlyWhenAsked(const QString& pageName);
    // Pending pages the in-turn building still makes.
    int pagesToBuildInTurn() const;
    TeskToolTip* indicatorTip() const { return indicatorTip_; }
    TeskToolTip* ledTip() const { return ledTip_; }

    void GenereateHwInfoPage();
    void GenereateDiagnosticPage();
    void GenereateFanControlPage();
    void GenereateGpioControlPage();
    void GenereateUsbSwitchPage();
    void GenereateI2cControlPage();
    void GenereateBuzzerPage();
    void GenereateAppMonitorPage();
    void GenereateWatchdogPage();
    void GenereateFailoverPage();
    void GenereatePwrSchedulePage();
    void indicatorDialogCustomUiInit(TeskToolTip* tip);
    void ledIndicatorDialogCustomUiInit(TeskToolTip* tip);

signals:
    void notifyDiagnosticPageRefresh();
    void notifyViewLog();
    void notifyWdtEanbleChange(int enabled, int timeout);

public slots:
    void setCurrenPageWidget(QString name);
    void onDiagnosticBtnPressed();
    void onDiagnosticBackLabelClicked();
    void onSysTrayViewLogPressed();
    void onWdtEanbleChange(int enabled, int timeout);

private slots:
    // The failover page's wiring.
    void onFailoverSwitchChanged(int state);
    void onFailoverSwitchPressed(int state);
    void onFailoverDisableRejected();
    void onFailoverDisableAccepted();
    void onFailoverIndicator(const QPoint& global);
    void onFailoverLedTip();
    // An answer came (its content is not taken): the file is read.
    void onFailoverSaved(int value, bool saved);
    // The wait of a switch sent is over: the file's value is shown.
    void onFailoverAnswerTimeOver();

private:
    // The common steps: head line, content made by the factory in a new
    // vertical layout (zero spacing and margins when `tight`).
    QWidget* fillPage(PageWidget* page, const QString& headLine, const QString& className, bool tight);
    // Holds the failover value and sends it to the service, which writes
    // it and answers (onFailoverSaved); false when the service is not heard
    // from (the stored value is shown again).
    bool commitFailover(int value);
    // The switch set without committing it again.
    void showFailoverSwitch(bool on);
    // Reads the settings file and shows what it holds as the rules of
    // FailoverFileTruth say.
    void readFailoverFile(playerfailover::FailoverRead read);
    // The store, the switch and the view at what the file holds, with the
    // page's `notice` when one is given.
    void showFailoverFile(int value, const char* notice);
    // The failover page shown: what the file holds is read again.
    bool eventFilter(QObject* watched, QEvent* event) override;
    servicemanager* link() const;
    // Runs the frame's builder unless it ran already.
    void buildPage(PageWidget* frame);
    void buildNextInTurn();
    PageWidget* nextToBuildInTurn() const;

    Ui_StackedPageWidget* ui_;
    Ui_DiagnosticTopLeftWidget* diagnosticBack_;
    std::unique_ptr<PageFactory> ownFactory_;  // the program's widgets on a link of the caller's
    const PageFactory* factory_;
    servicemanager* link_;
    QPointer<QWidget> gpioContent_;
    QPointer<QWidget> failoverContent_;
    QPointer<QWidget> failoverHead_;
    int failoverSent_ = -1;                 // the switch sent that waits for the file, -1 none
    QTimer* failoverAnswerWait_ = nullptr;  // single shot: the wait's time
    QPointer<QWidget> diagnosticContent_;
    TeskToolTip* indicatorTip_ = nullptr;
    TeskToolTip* ledTip_ = nullptr;
    QList<PageWidget*> pending_;  // frames whose builder has not run
    QStringList onlyWhenAsked_;   // pages the in-turn building passes by
    bool switched_ = false;       // setCurrenPageWidget has run
    bool buildingInTurn_ = false;
};
