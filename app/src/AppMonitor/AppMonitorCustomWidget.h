// The application monitor page: the table of watched applications with
// Add, Remove, Monitor All and View Logs, legends of the state colours and
// LED feedback, an empty-list panel, and the remote server monitor as its
// second tab. It talks only to the table's model; the model reaches the
// list manager and the watcher.
#pragma once

#include <QList>
#include <QWidget>

class AppMonitorCstWgtEventFilter;
class AppMonitorDelegate;
class AppMonitorModel;
class AppMonitorTableHeader;
class QDialog;
class QEvent;
class TeskToolTip;
class Ui_AppEmptyDialog;
class Ui_AppMonitorCustomWidget;

inline constexpr const char* START_MONITORING_ALL = "Start Monitoring All";
inline constexpr const char* STOP_MONITORING_ALL = "Stop Monitoring All";

class AppMonitorCustomWidget : public QWidget {
    Q_OBJECT
public:
    explicit AppMonitorCustomWidget(QWidget* parent = nullptr);
    ~AppMonitorCustomWidget() override;

    AppMonitorModel* model() const { return model_; }
    AppMonitorDelegate* delegate() const { return delegate_; }
    AppMonitorTableHeader* header() const { return header_; }
    QDialog* emptyPanel() const { return emptyPanel_; }
    TeskToolTip* statusLegend() const { return statusLegend_; }
    TeskToolTip* ledLegend() const { return ledLegend_; }

signals:
    void notifyApplicationAdded(QString fileName);
    void notifyStopMonitoringAll(int monitoringEnabled);

public slots:
    void onViewLogClicked();
    void handleEditorMouseOver(int row, int column);
    void handleEditorMouseLeave(int row, int column);
    void handleRowHovered(QEvent* event);
    void receivedViewportUpdate();
    void onaddApplicationPressed();
    void onremoveApplicationPressed();
    void onmonitoringAllAppPressed();
    void calculateDialogPosition();
    void calculateToolTipDialogPosition();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A layout mirrors its items right to left (-reverse), not its margins:
    // the page keeps its room from the window's edge on the trailing side.
    void changeEvent(QEvent* event) override;
    // The application tab's resizes place its empty-list panel.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void placeSideMargins();
    // room: the title row's width.
    void placeTitleButtons(int room);
    void makeTabWidgetConnection();
    void makeAppMonitorTableConnection();
    void makeAppMonitorModelConnection();
    void showEmptyDialog();
    void hideEmptyDialog();
    void decideEmptyState();
    // A short notice on the page of what the program did not do.
    void showRefusal(const QString& text);
    void onSelectionChanged();
    void statusDialogCustomUiInit(TeskToolTip* legend);
    void ledStatusDialogCustomUiInit(TeskToolTip* legend);

    Ui_AppMonitorCustomWidget* ui_;
    Ui_AppEmptyDialog* emptyUi_;
    QDialog* emptyPanel_ = nullptr;
    TeskToolTip* statusLegend_ = nullptr;
    TeskToolTip* ledLegend_ = nullptr;
    AppMonitorTableHeader* header_;
    AppMonitorModel* model_;
    AppMonitorDelegate* delegate_;
    AppMonitorCstWgtEventFilter* rowFilter_ = nullptr;
};
