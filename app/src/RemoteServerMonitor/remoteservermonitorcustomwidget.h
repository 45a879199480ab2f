// The remote server monitor tab, the second tab of the application monitor
// page: the server table with its buttons, the empty-list panel, the
// add-server dialog and the two legends of the header's info marks. It owns
// the table model (and with it the server monitor worker) and wires the
// model's LED requests to the service link.
#pragma once

#include <QWidget>

#include "servermonitortablemodel.h"

namespace Ui {
class RemoteServerMonitorCustomWidget;
}
class RemoteServerMonitorEmptyDialog;
class RemoteServerMonitorAddServerDialog;
class ServerMonitorTableDelegate;
class ServerMonitorTableHeader;
class TeskScrollBar;
class TeskToolTip;
class servicemanager;

class RemoteServerMonitorCustomWidget : public QWidget {
    Q_OBJECT
public:
    explicit RemoteServerMonitorCustomWidget(QWidget* parent = nullptr);
    // With the model's neighbours and the service link of the caller's
    // (null: the process's).
    RemoteServerMonitorCustomWidget(ServerTableDeps deps, servicemanager* link, QWidget* parent = nullptr);
    ~RemoteServerMonitorCustomWidget() override;

    bool GetRemoteServerMonitorSupport() const;

    Ui::RemoteServerMonitorCustomWidget* form() const { return ui_; }
    ServerMonitorTableModel* model() const { return model_; }
    ServerMonitorTableHeader* header() const { return header_; }
    ServerMonitorTableDelegate* delegate() const { return delegate_; }
    RemoteServerMonitorEmptyDialog* emptyDialog() const { return emptyDialog_; }
    RemoteServerMonitorAddServerDialog* addDialog() const { return addDialog_; }
    TeskToolTip* connectivityLegend() const { return statusLegend_; }
    TeskToolTip* ledLegend() const { return ledLegend_; }

signals:
    void notifyServerAdded(QString monitorUrl, int refreshInterval);

public slots:
    void onaddServerPressed();
    void onremoveServerPressed();
    void onmonitoringAllServerPressed();
    void calculateEmptyDialogPosition();
    void calculateToolTipDialogPosition();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showEmptyDialog();
    void hideEmptyDialog();
    void statusDialogCustomUiInit(TeskToolTip* legend);
    void ledStatusDialogCustomUiInit(TeskToolTip* legend);
    void makeRemoteServerMonitorTableConnection();
    void makeEmptyDialogConnection();
    void makeAddDialogConnection();
    void makeRemoteServerModelConnection();
    void onSelectionChanged();
    void onServerListChanged();

    Ui::RemoteServerMonitorCustomWidget* ui_;
    RemoteServerMonitorEmptyDialog* emptyDialog_ = nullptr;
    RemoteServerMonitorAddServerDialog* addDialog_ = nullptr;
    TeskToolTip* statusLegend_ = nullptr;
    int refusedSaves_ = 0;  // saves the list file refused so far
    TeskToolTip* ledLegend_ = nullptr;
    TeskScrollBar* scrollBar_ = nullptr;
    servicemanager* link_;
    ServerMonitorTableHeader* header_;
    ServerMonitorTableModel* model_;
    ServerMonitorTableDelegate* delegate_;
};
