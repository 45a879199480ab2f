/*
 * Plays the person at the pairing window. The caller repeats step, running the event loop in
 * between, until it returns true at Completed; each call looks at the window afresh and does what
 * is possible now. Flags carry the progress from ticking the devices to Next, then the
 * confirmation box and the second Next. Cable moves are changes to port 2's hot-plug input on a
 * device's emulated board.
 */
#include "scenario_operator.h"

#include <QCheckBox>
#include <QHostAddress>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <cstdio>

#include "KYBDiscoveryModel.h"
#include "MainWindow.h"
#include "WizardController.h"
#include "emu/wmi_device.h"
#include "ui_MainWindow.h"

namespace scenario {

void Operator::note(const QString& line) {
    // Only a repeat of the latest line is dropped: A, A, B, A is logged as A, B, A.
    if (!log_.isEmpty() && log_.back() == line) return;
    log_ << line;
    std::printf("operator: %s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

Device* Operator::deviceAt(const QString& address) const {
    for (Device* d : devices_)
        if (d->address() == address) return d;
    return nullptr;
}

Device* Operator::deviceWithKey(const QString& key) const {
    for (Device* d : devices_)
        if (d->key() == key.trimmed()) return d;
    return nullptr;
}

void Operator::setPort2(Device& d, bool plugged) {
    // step asks for the same plug state on call after call; without this return each would write
    // the board and log again.
    if (emu::wmi::state(d.board).ports[1].hpdIn == plugged) return;
    emu::wmi::update(d.board, [plugged](emu::wmi::State& s) { s.ports[1].hpdIn = plugged; });
    note(QStringLiteral("%1 HDMI2 of %2").arg(plugged ? "plug" : "unplug", d.name));
}

// Each device's row ticked by a click on its box, once every device is in
// the table with its name.
bool Operator::tickDevices() {
    Ui::MainWindow* ui = window_->form();
    auto* model = qobject_cast<KYBDiscoveryModel*>(ui->tableViewKYBDiscovery->model());
    if (!model) return false;
    QList<int> rows;
    for (Device* d : devices_) {
        int found = -1;
        for (int row = 0; row < model->rowCount(); ++row) {
            const KYBData& k = model->rows().at(row);
            // Both sides are plain numbers with the first octet highest: index 1 gives 0x0AC8000B,
            // which is 10.200.0.11. A row still without a name does not count as found.
            if (k.ip == d->ip() && !k.systemName.isEmpty()) found = row;
        }
        // Leaves before a single click when a device is missing, since a retry would click boxes
        // that were already ticked.
        if (found < 0) return false;
        rows << found;
    }
    QTableView* table = ui->tableViewKYBDiscovery;
    for (int row : rows) {
        const QRect cell = table->visualRect(model->index(row, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        note(QStringLiteral("tick %1").arg(model->rows().at(row).systemName));
    }
    return true;
}

bool Operator::step() {
    Ui::MainWindow* ui = window_->form();
    auto& engine = window_->engine();
    const QString state = engine.activeStateName();
    if (!state.isEmpty() && state != lastState_) {
        lastState_ = state;
        note("wizard " + state);
    }
    if (engine.isActive("Completed") || engine.machineStateName() == QLatin1String("Completed")) {
        note("wizard Completed");
        return true;
    }

    // The notice, as the operator reads it.
    QMessageBox* notice = window_->notice();
    if (notice && notice->isVisible() && notice->text() != lastNotice_) {
        lastNotice_ = notice->text();
        note("notice " + QString(lastNotice_).replace('\n', ' ').simplified());
    } else if (notice && !notice->isVisible()) {
        // Forgotten once hidden, so the same text shown again is noted and acted on anew.
        lastNotice_.clear();
    }
    static const QString disconnect = QStringLiteral("Disconnect HDMI2 from KYB (");
    if (!lastNotice_.isEmpty() && lastNotice_.startsWith(disconnect)) {
        const QString address = lastNotice_.mid(disconnect.size()).section(')', 0, 0);
        if (Device* d = deviceAt(address)) setPort2(*d, false);
    }

    if (!ticked_) {
        ticked_ = tickDevices();
        // Returning even after success lets the window handle the ticks before Next is looked at.
        return false;
    }
    if (!discoveryNextClicked_) {
        if (ui->pushButton_Next->isEnabled()) {
            QTest::mouseClick(ui->pushButton_Next, Qt::LeftButton);
            discoveryNextClicked_ = true;
            note("click Next");
        }
        return false;
    }
    // The confirmation box once the primary checks are through, then Next.
    if (!primaryNextClicked_ && ui->checkBoxConfirmPrimaryConnections->isVisible()) {
        if (!ui->checkBoxConfirmPrimaryConnections->isChecked()) {
            // Aimed 8 pixels from the left edge, at the box itself: a check box reacts only on its
            // indicator and label, and the middle of a wide widget can lie beyond both.
            QTest::mouseClick(ui->checkBoxConfirmPrimaryConnections, Qt::LeftButton, {},
                              QPoint(8, ui->checkBoxConfirmPrimaryConnections->height() / 2));
            note("tick the confirmation box");
        } else if (ui->pushButtonNextOnPrimaryConfig->isEnabled()) {
            QTest::mouseClick(ui->pushButtonNextOnPrimaryConfig, Qt::LeftButton);
            primaryNextClicked_ = true;
            note("click Next on the primary page");
        }
        return false;
    }
    // The failover animation: the current device's display goes to its
    // partner's HDMI2.
    if (engine.isActive("EDID2Config")) {
        const QList<KYBData> list = engine.configList();
        const int p = wizardengine::WizardEngine::getRedandantKyb(int(list.size()), engine.currentIndex());
        // A negative index means no partner, so nothing is plugged. Otherwise it points into the
        // same list as currentIndex, and the entry's key leads to the board.
        if (p >= 0)
            if (Device* partner = deviceWithKey(list.at(p).key)) setPort2(*partner, true);
    }
    return false;
}

}  // namespace scenario
