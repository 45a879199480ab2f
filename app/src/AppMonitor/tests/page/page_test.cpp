// The application monitor page: buttons, empty panel, selection, legends,
// tabs and the file dialogs.
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <unistd.h>

#include "AppMonitorCustomWidget.h"
#include "AppMonitorDelegate.h"
#include "AppMonitorPageSeams.h"
#include "AppMonitorTableHeader.h"
#include "TeskButton.h"
#include "TeskToast.h"
#include "WDTApplicationManager.h"
#include "kit_test_support.h"
#include "XMLReadWriteController.h"
#include "TeskToolTip.h"
#include "common/program_directory.h"
#include "remoteservermonitorcustomwidget.h"
#include "page_test_support.h"

namespace appmonpage_test {
namespace {

class AppPageTest : public ShownPageTest {
protected:
    // The server tab has widgets of the same names: look in the application tab.
    QWidget* appTab() const { return page_->findChild<QWidget*>("appmonitor_tab"); }
    TeskButton* button(const char* name) const { return appTab()->findChild<TeskButton*>(name); }
    void press(const char* name) const { emit button(name)->pressed(); }
    QWidget* child(const char* name) const { return appTab()->findChild<QWidget*>(name); }
    void pressHeaderBox() const {
        QTest::mouseClick(page_->header()->viewport(), Qt::LeftButton, {},
                          QPoint(page_->header()->sectionViewportPosition(0) + 30, 10));
    }
};

TEST_F(AppPageTest, ConstructionStates) {
    store({app("amp-one")});
    build();
    EXPECT_TRUE(button("btnAddApp")->isEnabled());
    EXPECT_FALSE(button("btnRemoveApp")->isEnabled());
    EXPECT_TRUE(button("btnMonitorAll")->isEnabled());
    EXPECT_EQ(button("btnMonitorAll")->text(), "Stop Monitoring All");  // its one application is monitored
    EXPECT_EQ(button("btnMonitorAll")->ButtonStyle(), TeskButton::Basic);
    EXPECT_FALSE(page_->emptyPanel()->isVisible());
    EXPECT_TRUE(table_->isColumnHidden(1));
    EXPECT_EQ(table_->columnWidth(3), 170);
    EXPECT_EQ(table_->columnWidth(4), 240);
    EXPECT_EQ(table_->rowHeight(0), 60);
}

// The texts of the notices the page shows now.
QStringList toastTexts(const QWidget* page) {
    QStringList texts;
    for (const TeskToast* toast : page->findChildren<TeskToast*>())
        for (const QLabel* label : toast->findChildren<QLabel*>())
            if (!label->text().isEmpty()) texts << label->text();
    return texts;
}

// Five stored applications: Add is off from the first paint, and an
// application that reaches the model all the same (the empty panel's Add
// in an earlier list) is refused on the page, not only in the log.
TEST_F(AppPageTest, AFullStoredListOffersNoAddAndARefusalIsShown) {
    store({app("amp-1"), app("amp-2"), app("amp-3"), app("amp-4"), app("amp-5")});
    build();
    EXPECT_FALSE(button("btnAddApp")->isEnabled());
    page_->model()->onApplicationAdded("/opt/amp-6");
    EXPECT_EQ(page_->model()->rowCount(), 5);
    EXPECT_EQ(toastTexts(page_.get()), QStringList{"Not added: 5 applications are watched already."});
}

// A change the list file refuses is not shown as made: the watcher and the
// page go back to the stored list, and the page says so, with the cause.
TEST_F(AppPageTest, ARefusedSaveShowsTheStoredValueAgain) {
    store({app("amp-one", true, 60, 3)});
    build();
    const std::string file = common::programDirectory().toStdString() + "/WatchDogTimer.data.xml";
    const std::optional<std::string> real = board().map(file);
    ASSERT_TRUE(real);
    // Another user's file: the store refuses to write it.
    ASSERT_EQ(::chown(real->c_str(), 4321, 4321), 0);
    EXPECT_TRUE(page_->model()->setData(page_->model()->index(0, AppMonitorModel::ColRestart), 5, Qt::EditRole));
    settle();  // the save runs off this thread; its refusal comes after
    EXPECT_EQ(page_->model()->index(0, AppMonitorModel::ColRestart).data().toInt(), 3);
    const auto watched = appMonitor::WDTApplicationManager::Inst()->appMonitor()->getAppsList();
    ASSERT_EQ(watched.size(), 1);
    EXPECT_EQ(watched[0].FailureMax, 3);
    EXPECT_EQ(stored().value(0).getFailureMax(), 3);
    EXPECT_EQ(toastTexts(page_.get()),
              QStringList{QStringLiteral("Not saved: %1 belongs to uid 4321.").arg(QString::fromStdString(file))});
    ASSERT_EQ(::chown(real->c_str(), 0, 0), 0);
}

// A list the store did not read (another user's) lists nothing: Monitor
// All is not offered (before, it was, and a click turned it into a greyed
// "Stop Monitoring All" with nothing watched and nothing said).
TEST_F(AppPageTest, AListNotReadOffersNoMonitorAll) {
    const std::string file = common::programDirectory().toStdString() + "/WatchDogTimer.data.xml";
    const std::optional<std::string> real = board().map(file);
    ASSERT_TRUE(real);
    ASSERT_EQ(::chown(real->c_str(), 4321, 4321), 0);
    auto* store = data::XMLReadWriteController::Inst();
    EXPECT_FALSE(store->readXML(XMLFileType::WDT_APPLICATION));
    ASSERT_TRUE(store->fileNote(XMLFileType::WDT_APPLICATION).startsWith("Not read"));
    build();
    EXPECT_TRUE(child("titleButtonWidget")->isVisible());
    EXPECT_FALSE(button("btnMonitorAll")->isEnabled());
    ASSERT_EQ(::chown(real->c_str(), 0, 0), 0);
    store->readXML(XMLFileType::WDT_APPLICATION);
}

TEST_F(AppPageTest, EmptyListShowsTheCentredPanelWhoseAddOpensTheChooser) {
    build();
    QDialog* panel = page_->emptyPanel();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_FALSE(child("titleButtonWidget")->isVisible());
    EXPECT_FALSE(page_->header()->isSelect());
    EXPECT_GE(panel->width(), panel->findChild<QLabel*>("label")->sizeHint().width());  // the whole notice
    // Centred in its tab, where the server tab centres its own.
    const QWidget* tab = panel->parentWidget();
    EXPECT_EQ(tab, appTab());
    const auto centred = [&] {
        return QPoint((tab->width() - 1) / 2 - panel->width() / 2, (tab->height() - 1) / 2 - panel->height() / 2);
    };
    EXPECT_EQ(panel->pos(), centred());
    const QSize before = tab->size();
    page_->resize(1000, 500);
    QApplication::processEvents();
    EXPECT_NE(tab->size(), before);
    EXPECT_EQ(panel->pos(), centred());

    QSignalSpy added(page_.get(), &AppMonitorCustomWidget::notifyApplicationAdded);
    emit panel->findChild<TeskButton*>("toolButton")->pressed();
    ASSERT_EQ(chooserCalls_.size(), 1);
    EXPECT_EQ(chooserCalls_[0].caption, "Open File");
    EXPECT_EQ(chooserCalls_[0].dir, common::programDirectory());
    EXPECT_EQ(added.count(), 0);  // cancelled

    answers_ << "/opt/tools/viewer.bin";
    press("btnAddApp");
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added[0][0].toString(), "/opt/tools/viewer.bin");
    EXPECT_EQ(page_->model()->rowCount(), 1);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(child("titleButtonWidget")->isVisible());
}

TEST_F(AppPageTest, ServerTabHidesThePanelAndTheAppTabBringsItBack) {
    build();
    auto* tabs = page_->findChild<QTabWidget*>("tabWidget");
    ASSERT_EQ(tabs->count(), 2);
    tabs->setCurrentIndex(1);
    EXPECT_FALSE(page_->emptyPanel()->isVisible());
    tabs->setCurrentIndex(0);
    EXPECT_TRUE(page_->emptyPanel()->isVisible());
}

TEST_F(AppPageTest, FifthAddDisablesAddAndRemovingOneEnablesIt) {
    store({app("amp-1"), app("amp-2"), app("amp-3"), app("amp-4")});
    build();
    answers_ << "/opt/amp-5";
    press("btnAddApp");
    EXPECT_EQ(page_->model()->rowCount(), 5);
    EXPECT_FALSE(button("btnAddApp")->isEnabled());

    press("btnRemoveApp");  // nothing selected: nothing removed
    EXPECT_EQ(page_->model()->rowCount(), 5);
    button("btnMonitorAll")->setEnabled(false);
    click(table_, centreOf(table_, 1, 0));
    EXPECT_TRUE(button("btnRemoveApp")->isEnabled());
    press("btnRemoveApp");
    EXPECT_EQ(page_->model()->rowCount(), 4);
    EXPECT_EQ(stored().value(1).getName(), "amp-3");
    EXPECT_TRUE(button("btnAddApp")->isEnabled());
    EXPECT_TRUE(button("btnMonitorAll")->isEnabled());
    EXPECT_FALSE(button("btnRemoveApp")->isEnabled());
}

TEST_F(AppPageTest, MonitorAllFollowsItsText) {
    store({app("amp-1"), app("amp-2", false)});
    build();
    QSignalSpy requests(page_.get(), &AppMonitorCustomWidget::notifyStopMonitoringAll);
    const std::pair<const char*, int> cases[] = {
        {"Monitor All", 1}, {"Stop Monitoring All", 0}, {"Start Monitoring All", 1}};
    for (const auto& [text, request] : cases) {
        button("btnMonitorAll")->setText(text);
        press("btnMonitorAll");
        EXPECT_EQ(requests.last().at(0).toInt(), request) << text;
        for (int row = 0; row < 2; ++row) EXPECT_EQ(page_->model()->getMonitoringEnabled(row), request == 1) << text;
        EXPECT_EQ(button("btnMonitorAll")->text(), request == 1 ? "Stop Monitoring All" : "Start Monitoring All");
    }
}

// The model's first notice came before the page listened: the button takes
// the model's state when the page is made, so with every application
// monitored the first click stops them all (and with one not monitored it
// monitors them all).
TEST_F(AppPageTest, TheFirstClickOnMonitorAllActsOnTheStoredState) {
    for (const bool allOn : {true, false}) {
        SCOPED_TRACE(allOn ? "all five monitored" : "one not monitored");
        store({app("amp-1"), app("amp-2"), app("amp-3"), app("amp-4", allOn), app("amp-5")});
        build();
        EXPECT_EQ(button("btnMonitorAll")->text(), allOn ? "Stop Monitoring All" : "Start Monitoring All");
        press("btnMonitorAll");
        for (int row = 0; row < 5; ++row) EXPECT_EQ(page_->model()->getMonitoringEnabled(row), !allOn) << row;
        page_.reset();
    }
}

TEST_F(AppPageTest, SelectAllThenDeselectOneKeepsTheMark) {
    store({app("amp-1"), app("amp-2"), app("amp-3")});
    build();
    QItemSelectionModel* selection = table_->selectionModel();
    pressHeaderBox();
    EXPECT_EQ(selection->selectedRows(0).size(), 3);
    EXPECT_TRUE(page_->header()->isSelect());
    click(table_, centreOf(table_, 1, 0));
    EXPECT_EQ(selection->selectedRows(0).size(), 2);
    EXPECT_TRUE(page_->header()->isSelect());
    EXPECT_TRUE(button("btnRemoveApp")->isEnabled());
    pressHeaderBox();
    EXPECT_FALSE(selection->hasSelection());
    EXPECT_FALSE(page_->header()->isSelect());
    EXPECT_FALSE(button("btnRemoveApp")->isEnabled());
}

TEST_F(AppPageTest, LegendsOpenFromTheirHeaderIconsUnlessTheLedColumnIsHidden) {
    for (const bool led : {true, false}) {
        setCapabilities(led, true);
        store({app("amp-1")});
        build();
        EXPECT_EQ(table_->isColumnHidden(5), !led);
        AppMonitorTableHeader* header = page_->header();
        for (const int section : {2, 5}) {
            const QPoint at(header->sectionViewportPosition(section) + 30, 10);
            QHelpEvent tip(QEvent::ToolTip, at, header->viewport()->mapToGlobal(at));
            QApplication::sendEvent(header->viewport(), &tip);
        }
        EXPECT_TRUE(page_->statusLegend()->isVisible());
        EXPECT_EQ(page_->ledLegend()->isVisible(), led);
        const QPointF icon = header->getAppNamePixmapCenterPos();
        EXPECT_EQ(page_->statusLegend()->x(),
                  int(icon.x() - page_->statusLegend()->width() / 2 + table_->x()));
        EXPECT_EQ(page_->statusLegend()->y(), table_->y() + 31);
        page_.reset();
    }
}

// Right to left (-reverse) a header title and its information icon mirror
// inside their section: the title ends 20 px before the section's right
// edge, the icon left of it, and the legend opens under the icon.
TEST_F(AppPageTest, RightToLeftHeaderTitlesAndIconsMirrorInTheirSections) {
    setCapabilities(true, true);
    store({app("amp-1")});
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
        const bool rtl = direction == Qt::RightToLeft;
        QGuiApplication::setLayoutDirection(direction);  // as -reverse sets it
        build();
        AppMonitorTableHeader* header = page_->header();
        const int section = AppMonitorModel::ColName;
        const QRect r(header->sectionViewportPosition(section), 0, header->sectionSize(section), header->height());
        const int title =
            header->fontMetrics().horizontalAdvance(page_->model()->headerData(section, Qt::Horizontal).toString());
        const QRect leading(r.left() + 20, 0, title, r.height());
        const QRect trailing(r.right() - 19 - title, 0, title, r.height());
        ASSERT_FALSE(leading.intersects(trailing)) << "a section too narrow to tell the sides";
        // The white title over the test's light grey.
        const QImage shot = header->viewport()->grab().toImage();
        EXPECT_TRUE(kittest::hasColour(shot, rtl ? trailing : leading, Qt::white, 5));
        EXPECT_FALSE(kittest::hasColour(shot, rtl ? leading : trailing, Qt::white, 5));
        const double icon = header->getAppNamePixmapCenterPos().x();
        EXPECT_NEAR(icon, rtl ? trailing.left() - 13 : leading.right() + 14, 1);
        EXPECT_EQ(page_->statusLegend()->x(), int(icon - page_->statusLegend()->width() / 2 + table_->x()));
        page_.reset();
    }
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

// Right to left (-reverse) the page is the mirror of left to right: its
// tabs keep 40 px from the window's edge, now the left one, and none on
// the side where the page frame keeps the sidebar's room.
TEST_F(AppPageTest, RightToLeftThePageKeepsItsRoomFromTheWindowsEdge) {
    store({app("amp-1")});
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
        const bool rtl = direction == Qt::RightToLeft;
        QGuiApplication::setLayoutDirection(direction);  // as -reverse sets it
        build();
        page_->layout()->activate();
        auto* tabs = page_->findChild<QTabWidget*>("tabWidget");
        ASSERT_NE(tabs, nullptr);
        const QRect at(tabs->mapTo(page_.get(), QPoint(0, 0)), tabs->size());
        EXPECT_EQ(rtl ? at.left() : page_->width() - 1 - at.right(), 40);
        EXPECT_EQ(rtl ? page_->width() - 1 - at.right() : at.left(), 0);
        page_.reset();
    }
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

// Every text of the two legends is shown whole: no row is squeezed below
// its font's height (the descenders of "Running" went), none cut short.
TEST_F(AppPageTest, LegendTextsAreShownWhole) {
    setCapabilities(true, true);
    store({app("amp-1")});
    build();
    for (TeskToolTip* legend : {page_->statusLegend(), page_->ledLegend()}) {
        legend->show();
        const QList<QLabel*> labels = legend->findChildren<QLabel*>();
        ASSERT_GE(labels.size(), 3);
        for (const QLabel* label : labels) {
            if (label->text().isEmpty()) continue;
            SCOPED_TRACE(label->text().toStdString());
            EXPECT_GE(label->height(), label->fontMetrics().height());
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
            EXPECT_TRUE(legend->rect().contains(label->geometry().translated(label->parentWidget()->mapTo(legend, QPoint()))));
        }
        legend->hide();
    }
}

TEST_F(AppPageTest, ServerTabOnlyWithServerMonitorSupport) {
    setCapabilities(true, false);
    build();
    auto* tabs = page_->findChild<QTabWidget*>("tabWidget");
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), "Application Monitor");
    page_.reset();

    setCapabilities(true, true);
    build();
    tabs = page_->findChild<QTabWidget*>("tabWidget");
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_NE(qobject_cast<RemoteServerMonitorCustomWidget*>(tabs->widget(1)), nullptr);
    EXPECT_EQ(tabs->widget(1)->objectName(), "remotemonitor_tab");
    EXPECT_EQ(tabs->tabText(1), "Remote Server Monitor");
}

TEST_F(AppPageTest, ViewLogsHandsTheChosenLogToTheFileHandler) {
    UrlReceiver receiver;
    QDesktopServices::setUrlHandler("file", &receiver, "open");
    build();
    page_->onViewLogClicked();  // cancelled
    EXPECT_TRUE(receiver.urls.isEmpty());
    const QString log = common::programDirectory() + "/logs/panelapp_Log_2026-12-13__16-00-00.txt";
    answers_ << log;
    emit page_->findChild<QAbstractButton*>("viewLogs")->pressed();
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(chooserCalls_.size(), 2);
    EXPECT_EQ(chooserCalls_[1].caption, "Open Document");
    EXPECT_EQ(chooserCalls_[1].dir, common::programDirectory() + "/logs");
    EXPECT_EQ(chooserCalls_[1].filter, "txt files (*.txt)");
    ASSERT_EQ(receiver.urls.size(), 1);
    EXPECT_EQ(receiver.urls[0], QUrl::fromLocalFile(log));
}

TEST_F(AppPageTest, LeavingTheTableDropsTheRowHighlight) {
    store({app("amp-1")});
    build();
    moveTo(table_, centreOf(table_, 0, 4));
    EXPECT_EQ(page_->delegate()->hoverRow(), 0);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(table_->viewport(), &leave);
    EXPECT_EQ(page_->delegate()->hoverRow(), -1);
}

// The title row's widgets, at the page's share of each window size the
// window allows down to its least (500 x 500): none lies over another or
// out of the tab, and each button is as wide as its text needs.
TEST_F(AppPageTest, TheTitleRowNeverOverlapsAtAnySizeTheWindowAllows) {
    store({app("amp-one")});  // monitored: the longer "Stop Monitoring All"
    build();
    // The window's content, as the main window gives it: a fixed size the
    // page cannot grow past (the sidebar's 84 px, the title bar and heads).
    QWidget holder;
    auto* fill = new QVBoxLayout(&holder);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(page_.get());
    holder.show();
    const char* names[] = {"label", "viewLogs", "btnRemoveApp", "btnAddApp", "btnMonitorAll"};
    for (const QSize window : {QSize(1280, 720), QSize(700, 500), QSize(500, 500), QSize(700, 720), QSize(1280, 720)}) {
        holder.setFixedSize(window.width() - 84, window.height() - 116);
        QApplication::processEvents();
        QApplication::processEvents();
        const QRect tab(appTab()->mapTo(&holder, QPoint()), appTab()->size());
        QList<QRect> placed;
        for (const char* name : names) {
            const QWidget* w = child(name);
            placed.append(QRect(w->mapTo(&holder, QPoint()), w->size()));
            EXPECT_TRUE(tab.contains(placed.back())) << name << " at " << window.width() << "x" << window.height();
            if (QString(name).startsWith("btn")) {
                EXPECT_GE(w->width(), w->minimumSizeHint().width()) << name;
            }
        }
        for (int a = 0; a < placed.size(); ++a)
            for (int b = a + 1; b < placed.size(); ++b)
                EXPECT_FALSE(placed[a].intersects(placed[b]))
                    << names[a] << " and " << names[b] << " at " << window.width() << "x" << window.height();
        // The table keeps its place under them.
        EXPECT_GT(QRect(table_->mapTo(&holder, QPoint()), table_->size()).top(),
                  QRect(child("btnMonitorAll")->mapTo(&holder, QPoint()), QSize(1, 28)).bottom());
    }
    page_->setParent(nullptr);
}

}  // namespace
}  // namespace appmonpage_test
