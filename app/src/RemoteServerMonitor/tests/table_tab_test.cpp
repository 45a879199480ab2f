// The painted table and the tab on the offscreen platform: the switch's
// click area, the status dot, the header's select-all box and tool-tip
// requests, the buttons and the empty-list panel, and the legends' places.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <unistd.h>

#include <cstdlib>
#include <functional>

#include "TeskButton.h"
#include "TeskTextBox.h"
#include "TeskToast.h"
#include "TeskToolTip.h"
#include "XMLReadWriteController.h"
#include "animatewidget.h"
#include "common/program_directory.h"
#include "emu/board.h"
#include "program_folder.h"
#include "remoteservermonitoraddserverdialog.h"
#include "remoteservermonitorcustomwidget.h"
#include "remoteservermonitoremptydialog.h"
#include "servermonitortabledelegate.h"
#include "servermonitortableheader.h"
#include "server_list_store.h"
#include "tab_test_support.h"
#include "ui_remoteservermonitorcustomwidget.h"

namespace {

using namespace tabtest;

// The tab is declared after the world and so destroyed before it; the other way round, the tab's
// model would be left with pointers to a dead manager and network monitor.
struct Tab : ::testing::Test {
    World world;
    std::unique_ptr<RemoteServerMonitorCustomWidget> tab;

    void make(int servers, bool led = true) {
        for (int i = 0; i < servers; ++i)
            world.store.held.append(
                server(QStringLiteral("10.0.0.%1").arg(i + 1), CONFIRMED, QStringLiteral("LAN#1"), i + 1));
        tab = std::make_unique<RemoteServerMonitorCustomWidget>(world.deps(led, true), nullptr);
        tab->resize(1000, 600);
        tab->show();
        // A failed ASSERT returns from make() only; the test that called it goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tab.get()));
    }
    QTableView* table() const { return tab->form()->remotemonitorTable; }
    Ui::RemoteServerMonitorCustomWidget* ui() const { return tab->form(); }
    QPoint cellCentre(int row, int column) const { return table()->visualRect(table()->model()->index(row, column)).center(); }
    // Gives a point in the header viewport's coordinates, so the mouse and help events that use it
    // have to be sent to the viewport, not to the header.
    QPoint sectionCentre(int section) const {
        auto* h = tab->header();
        return {h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2};
    }
    // The Rows flag widens the index in column 0 to the whole row. Select and Deselect leave the
    // other rows as they were, so repeated calls build up a set of checked rows.
    void selectRow(int row, bool on) {
        table()->selectionModel()->select(table()->model()->index(row, 0),
                                          (on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                              QItemSelectionModel::Rows);
    }
};

// With no row checked there is nothing to remove, and with both servers monitored there is nothing
// left for Monitor All, so both buttons start disabled.
TEST_F(Tab, StartsWithRemoveAndMonitorAllDisabled) {
    make(2);
    EXPECT_TRUE(ui()->btnAddHost->isEnabled());
    EXPECT_FALSE(ui()->btnRemoveHost->isEnabled());
    EXPECT_FALSE(ui()->btnMonitorAll->isEnabled());
    EXPECT_TRUE(tab->emptyDialog()->isHidden());
    EXPECT_TRUE(tab->connectivityLegend()->isHidden());
    EXPECT_TRUE(tab->ledLegend()->isHidden());
    EXPECT_TRUE(table()->isColumnHidden(1));
    EXPECT_FALSE(table()->isColumnHidden(4));
    EXPECT_EQ(table()->columnWidth(0), 60);
    EXPECT_EQ(table()->columnWidth(5), 110);
    EXPECT_TRUE(tab->GetRemoteServerMonitorSupport());
}

TEST_F(Tab, WithoutLedSupportTheLedColumnIsHidden) {
    make(1, false);
    EXPECT_TRUE(table()->isColumnHidden(4));
    EXPECT_EQ(table()->columnWidth(3), 200);
}

TEST_F(Tab, SwitchTogglesOnlyOnALeftReleaseInsideIt) {
    make(1);
    const QRect cell = table()->visualRect(table()->model()->index(0, 5));
    // The area comes from the delegate's own function, so the click points follow the switch if
    // its size or place in the cell changes.
    const QRect sw = ServerMonitorTableDelegate::switchRect(cell);
    struct Case {
        const char* name;
        QPoint at;
        Qt::MouseButton button;
        bool toggles;
    };
    const Case cases[] = {
        {"left, inside", sw.center(), Qt::LeftButton, true},
        {"left, right edge inside", QPoint(sw.right(), sw.center().y()), Qt::LeftButton, true},
        {"left, beside the switch", QPoint(sw.right() + 3, sw.center().y()), Qt::LeftButton, false},
        {"left, above the switch", QPoint(sw.center().x(), sw.top() - 3), Qt::LeftButton, false},
        {"right, inside", sw.center(), Qt::RightButton, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read anew for each case because the cases share one row: monitoring starts on, the first
        // click turns it off, the second on again, and the last three must leave it on.
        const bool before = tab->model()->data(tab->model()->index(0, 5)).toBool();
        QTest::mouseClick(table()->viewport(), c.button, {}, c.at);
        EXPECT_EQ(tab->model()->data(tab->model()->index(0, 5)).toBool(), c.toggles ? !before : before);
    }
}

TEST_F(Tab, StatusDotColourByState) {
    // The delegate is painted straight into an image from a model of its own; the fixture's tab is
    // never made here.
    World w;
    ServerMonitorTableModel model(w.deps(true, false));
    ServerMonitorTableDelegate delegate;
    for (int state : {0, 1, 2, 5}) {
        SCOPED_TRACE(state);
        // The model is built without server monitoring, so no worker is there to replace the state
        // set here before it is painted.
        model.updateServerList({server(QStringLiteral("10.0.0.1"), SERVER_STATE(state), QString())});
        QImage image(300, 60, QImage::Format_ARGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 300, 60);
        option.state = QStyle::State_Enabled;
        delegate.paint(&painter, option, model.index(0, 2));
        // Painting ends before the pixels are read, as the painter must have let go of the image
        // by then.
        painter.end();
        const QColor want = state == 1 ? QColor(119, 195, 113) : state == 0 ? QColor(231, 91, 75) : QColor(102, 102, 102);
        // The row is 60 px high, so y 29 is its middle, (0 + 59) / 2, and x 24 falls within the
        // dot. The line is looked for at y 59, the last row of pixels, far to the right of the
        // dot.
        EXPECT_EQ(image.pixelColor(24, 29), want);
        EXPECT_EQ(image.pixelColor(150, 59), QColor(102, 102, 102)) << "the bottom line";
    }
}

// With no rows there is no selection to drive the mark, so the box has to keep its own state. Each
// press in section 0 flips it and sends the new value; a press in section 3 must send nothing,
// which leaves the count at 2.
TEST_F(Tab, HeaderBoxTogglesWithoutRows) {
    make(0);
    QSignalSpy clicked(tab->header(), &ServerMonitorTableHeader::selectAllClicked);
    QTest::mousePress(tab->header()->viewport(), Qt::LeftButton, {}, sectionCentre(0));
    EXPECT_TRUE(tab->header()->isSelect());
    QTest::mousePress(tab->header()->viewport(), Qt::LeftButton, {}, sectionCentre(0));
    EXPECT_FALSE(tab->header()->isSelect());
    ASSERT_EQ(clicked.size(), 2);
    EXPECT_TRUE(clicked.at(0).at(0).toBool());
    EXPECT_FALSE(clicked.at(1).at(0).toBool());
    QTest::mousePress(tab->header()->viewport(), Qt::LeftButton, {}, sectionCentre(3));
    EXPECT_EQ(clicked.size(), 2);
}

TEST_F(Tab, ToolTipsOnlyOverAddressAndLedSections) {
    make(1);
    QSignalSpy asked(tab->header(), &ServerMonitorTableHeader::nofityToolTipShow);
    // The silent sections come first. If one of them asked for a tool tip, the count would be over
    // 2 and the first recorded section would not be 2.
    for (int section : {0, 3, 5, 2, 4}) {
        QHelpEvent help(QEvent::ToolTip, sectionCentre(section), tab->header()->viewport()->mapToGlobal(sectionCentre(section)));
        QCoreApplication::sendEvent(tab->header()->viewport(), &help);
    }
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.at(0).at(0).toInt(), 2);
    EXPECT_EQ(asked.at(1).at(0).toInt(), 4);
    EXPECT_TRUE(tab->connectivityLegend()->isVisible());
    EXPECT_TRUE(tab->ledLegend()->isVisible());
}

// The mark has a memory: it comes on when the last unchecked row is checked, stays on with two of
// three checked, and is off once none is. Two checked rows can therefore go with either state,
// depending on how they were reached.
TEST_F(Tab, SelectAllMarkFollowsTheChecks) {
    make(3);
    for (int row = 0; row < 3; ++row) {
        // Looked at before each selection, so the mark is seen to be off with 0, 1 and 2 of the 3
        // rows checked.
        EXPECT_FALSE(tab->header()->isSelect()) << row;
        selectRow(row, true);
        EXPECT_TRUE(ui()->btnRemoveHost->isEnabled());
    }
    EXPECT_TRUE(tab->header()->isSelect());
    selectRow(1, false);
    EXPECT_TRUE(tab->header()->isSelect()) << "one unchecked out of a full table leaves the mark";
    selectRow(0, false);
    selectRow(2, false);
    EXPECT_FALSE(tab->header()->isSelect());
    EXPECT_FALSE(ui()->btnRemoveHost->isEnabled());

    // The header's box checks every row at once, and clears them again.
    QTest::mousePress(tab->header()->viewport(), Qt::LeftButton, {}, sectionCentre(0));
    EXPECT_EQ(table()->selectionModel()->selectedRows(0).size(), 3);
    QTest::mousePress(tab->header()->viewport(), Qt::LeftButton, {}, sectionCentre(0));
    EXPECT_EQ(table()->selectionModel()->selectedRows(0).size(), 0);
}

TEST_F(Tab, RemovingTheLastServerShowsThePanel) {
    make(2);
    selectRow(1, true);
    // A press alone is sent, without a release, so the button has to act on the press.
    QTest::mousePress(ui()->btnRemoveHost, Qt::LeftButton);
    ASSERT_EQ(tab->model()->rowCount(), 1);
    EXPECT_TRUE(tab->emptyDialog()->isHidden());
    selectRow(0, true);
    // With one row left, checking it fills the table and sets the mark. This makes sure the later
    // check that the mark is cleared starts from a set mark.
    ASSERT_TRUE(tab->header()->isSelect());
    QTest::mousePress(ui()->btnRemoveHost, Qt::LeftButton);
    EXPECT_EQ(tab->model()->rowCount(), 0);
    EXPECT_TRUE(tab->emptyDialog()->isVisible());
    EXPECT_TRUE(ui()->titleButtonWidget->isHidden());
    EXPECT_FALSE(tab->header()->isSelect());
    // The removal must reach the store too: the list last written is empty, not just the table.
    EXPECT_EQ(world.store.written().size(), 0);
}

TEST_F(Tab, MonitorAllOnlyWithAnUnmonitoredServer) {
    make(2);
    EXPECT_FALSE(ui()->btnMonitorAll->isEnabled());
    // Goes through the model's setData(), the same call a view uses for an edit, so the button has
    // to follow the model's change and not a click.
    tab->model()->setData(tab->model()->index(0, 5), false);
    EXPECT_TRUE(ui()->btnMonitorAll->isEnabled());
    QTest::mousePress(ui()->btnMonitorAll, Qt::LeftButton);
    EXPECT_FALSE(ui()->btnMonitorAll->isEnabled());
    EXPECT_EQ(tab->model()->GetMonitoredServerCount(), 2);
}

// The model's first list comes before the tab listens to it: a stored
// list with a server not monitored offers Monitor All at the first paint,
// and its first click monitors them all; one all monitored does not.
TEST_F(Tab, AStoredListWithAnUnmonitoredServerStartsWithMonitorAll) {
    for (const bool allMonitored : {false, true}) {
        SCOPED_TRACE(allMonitored ? "all monitored" : "one not monitored");
        // The previous round's tab goes before the store is refilled, so it can't act on the new
        // list.
        tab.reset();
        world.store.held.clear();
        world.store.held.append(server(QStringLiteral("10.0.0.1"), CONFIRMED, QStringLiteral("LAN#1"), 1));
        ServerMonitorStruct off = server(QStringLiteral("10.0.0.2"), NOT_MONITORED, QStringLiteral("LAN#1"), 2);
        // server() derives the flag from the state, so it is set again here. In the second round
        // the state still reads NOT_MONITORED while the flag is on, and Monitor All must stay
        // disabled.
        off.monitoringEnabled = allMonitored;
        world.store.held.append(off);
        // Adds no servers; it only builds and shows the tab on the two stored above.
        make(0);
        EXPECT_EQ(ui()->btnMonitorAll->isEnabled(), !allMonitored);
        if (allMonitored) continue;
        QTest::mousePress(ui()->btnMonitorAll, Qt::LeftButton);
        EXPECT_FALSE(ui()->btnMonitorAll->isEnabled());
        EXPECT_EQ(tab->model()->GetMonitoredServerCount(), 2);
    }
}

// The limit is 15 servers: a list of 15 disables Add, and dropping one to 14 enables it again. The
// lists are given straight to the model, so the button must react to updates as well as to the
// first list.
TEST_F(Tab, AddButtonsFollowTheListSize) {
    make(1);
    QList<ServerMonitorStruct> fifteen;
    for (int i = 0; i < 15; ++i) fifteen.append(server(QStringLiteral("10.0.1.%1").arg(i), CONFIRMED, QString(), i));
    tab->model()->updateServerList(fifteen);
    EXPECT_FALSE(ui()->btnAddHost->isEnabled());
    fifteen.removeLast();
    tab->model()->updateServerList(fifteen);
    EXPECT_TRUE(ui()->btnAddHost->isEnabled());
}

// The model's first list comes before the tab listens to it: a full
// stored list must not offer Add at the first paint.
TEST_F(Tab, AFullStoredListStartsWithAddDisabled) {
    make(15);
    EXPECT_EQ(tab->model()->rowCount(), 15);
    EXPECT_FALSE(ui()->btnAddHost->isEnabled());
}

struct FileStore : data::XMLReadWriteController {};

// The rows as the table shows them: address, and "-" when not monitored.
std::string rowsOf(const ServerMonitorTableModel& model) {
    QStringList rows;
    for (int r = 0; r < model.rowCount(); ++r)
        rows << model.data(model.index(r, ServerMonitorTableModel::ServerNameCol)).toString() +
                    (model.data(model.index(r, ServerMonitorTableModel::MonitorCol)).toBool() ? "" : "-");
    return rows.join(' ').toStdString();
}

// Looks through all descendants of the page and skips empty labels, so an exact comparison with
// one sentence also shows that no second toast text is there.
QStringList toastTexts(const QWidget* page) {
    QStringList texts;
    for (const TeskToast* toast : page->findChildren<TeskToast*>())
        for (const QLabel* label : toast->findChildren<QLabel*>())
            if (!label->text().isEmpty()) texts << label->text();
    return texts;
}

// A change the server list file refuses is not shown as made: the worker
// and the table go back to the stored list (what the next start watches),
// Monitor All is offered while a server is not monitored, and the tab says
// so. Through the program's settings store and its file.
TEST(TabOnTheStore, ARefusedSaveShowsTheStoredListAgain) {
    auto board = emu::Board::open(std::getenv(emu::kTreeEnv));
    ASSERT_TRUE(board);
    panelapp::emulated::placeProgramFolder(*board, 0, 0);
    const std::string file = common::programDirectory().toStdString() + "/ServerMontoringDataFile.xml";
    const auto entry = [](const char* name, int key, bool on) {
        return std::string(" <ServerMonitorElement><ServerName>") + name + "</ServerName><ServerKey>" +
               std::to_string(key) + "</ServerKey><RefreshIntervalValue>60</RefreshIntervalValue><ServerMonitoringEnabled>" + (on ? "1" : "0") +
               "</ServerMonitoringEnabled></ServerMonitorElement>\n";
    };
    using Tab = RemoteServerMonitorCustomWidget;
    // Each change starts from the first server on and the second off, so switching row 0 off and
    // row 1 on both alter the list and cause a save.
    const struct {
        const char* change;
        std::function<void(Tab&)> make;
    } changes[] = {
        {"monitoring off",
         [](Tab& t) { t.model()->setData(t.model()->index(0, ServerMonitorTableModel::MonitorCol), false); }},
        {"monitoring on",
         [](Tab& t) { t.model()->setData(t.model()->index(1, ServerMonitorTableModel::MonitorCol), true); }},
        {"monitor all", [](Tab& t) { QTest::mousePress(t.form()->btnMonitorAll, Qt::LeftButton); }},
        {"removed", [](Tab& t) { t.model()->removeSelectedServer({0}); }},
        {"added", [](Tab& t) { t.model()->onServerAdded("10.0.0.9", 30); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        // Written again for each change, because the round before ended by saving a third server
        // into this file.
        board->writeFile(file, "<ArrayOfServerMonitor>\n" + entry("10.0.0.1", 1700000001, true) +
                                   entry("10.0.0.2", 1700000002, false) + "</ArrayOfServerMonitor>\n");
        FileStore xml;
        ASSERT_TRUE(xml.readXML(XMLFileType::SERVER_MONITOR));
        serverMonitor::XmlServerList list(xml);
        // The world uses the list kept in the file, not its fake store. The controller, list,
        // world and tab are declared in order of dependence and so go away in reverse.
        World world(&list);
        Tab tab(world.deps(true, true), nullptr);
        ASSERT_EQ(rowsOf(*tab.model()), "10.0.0.1 10.0.0.2-");
        const std::string before = *board->readFile(file);
        // chown() works on the machine's real path, which map() gives for the path inside the
        // board. Changing the owner, here and back again, needs root rights.
        const std::optional<std::string> real = board->map(file);
        ASSERT_TRUE(real);
        // Another user's file: the store refuses to write it.
        ASSERT_EQ(::chown(real->c_str(), 4321, 4321), 0);
        c.make(tab);
        // The save runs off this thread; its refusal comes after.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !xml.savesPending(); }, 30000));
        // The table may have shown the change for a moment; what counts is that it is back at the
        // stored list once the refusal has come in.
        EXPECT_EQ(rowsOf(*tab.model()), "10.0.0.1 10.0.0.2-");
        // A server is still not monitored: Monitor All is offered again.
        EXPECT_TRUE(tab.form()->btnMonitorAll->isEnabled());
        EXPECT_EQ(toastTexts(&tab).join('|').toStdString(), "Not saved: the server list file could not be written.");
        EXPECT_EQ(*board->readFile(file), before);
        ASSERT_EQ(::chown(real->c_str(), 0, 0), 0);
        // The next change that is written starts from the stored list, not
        // from the refused one.
        tab.model()->onServerAdded("10.0.0.7", 30);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !xml.savesPending(); }, 30000));
        ASSERT_TRUE(xml.readXML(XMLFileType::SERVER_MONITOR));
        QStringList inFile;
        for (const ServerMonitorStruct& s : xml.getXMLServerData())
            inFile << s.serverName + (s.monitoringEnabled ? "" : "-");
        EXPECT_EQ(inFile.join(' ').toStdString(), "10.0.0.1 10.0.0.2- 10.0.0.7");
    }
}

// An Add the list file refuses keeps what the operator typed in the
// dialog, for the next try; a saved one leaves the dialog empty again.
TEST_F(Tab, ARefusedAddKeepsTheDialogsText) {
    make(1);
    RemoteServerMonitorAddServerDialog* dialog = tab->addDialog();
    // Text set by setEditText() comes with no key events, so the validators are triggered by hand;
    // the submit button has to be enabled before it is clicked. The ASSERT leaves only this lambda
    // when it fails.
    const auto submit = [&](const QString& address) {
        dialog->destinationBox()->setEditText(address);
        emit dialog->destinationBox()->TriggerValidator();
        dialog->intervalBox()->setEditText(QStringLiteral("90"));
        emit dialog->intervalBox()->TriggerValidator();
        ASSERT_TRUE(dialog->submitButton()->isEnabled());
        QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
    };
    world.store.writeFails = true;
    submit(QStringLiteral("10.0.0.9"));
    EXPECT_EQ(tab->model()->rowCount(), 1);
    EXPECT_EQ(dialog->destinationBox()->editText(), QStringLiteral("10.0.0.9"));
    EXPECT_EQ(dialog->intervalBox()->editText(), QStringLiteral("90"));
    world.store.writeFails = false;
    // The same address is submitted again: it must not count as a duplicate, since the refused try
    // left no row behind.
    submit(QStringLiteral("10.0.0.9"));
    EXPECT_EQ(tab->model()->rowCount(), 2);
    EXPECT_EQ(dialog->destinationBox()->editText(), QString());
    // The interval box goes back to 60, its starting value, and not to an empty text.
    EXPECT_EQ(dialog->intervalBox()->editText(), QStringLiteral("60"));
}

// Where HTTP leaves only through a proxy every server shows red: the
// connectivity legend says the checks do not use one, each line whole.
TEST_F(Tab, TheConnectivityLegendSaysChecksIgnoreADesktopProxy) {
    make(1);
    TeskToolTip* legend = tab->connectivityLegend();
    QStringList texts;
    for (const QLabel* label : legend->findChildren<QLabel*>()) {
        texts << label->text();
        // A label whose wanted width is more than the legend's would be cut off, so each line has
        // to fit by itself.
        EXPECT_LE(label->sizeHint().width(), legend->width()) << label->text().toStdString();
    }
    EXPECT_TRUE(texts.join(' ').contains("a desktop proxy is not used")) << texts.join('|').toStdString();
}

TEST_F(Tab, LegendsSitUnderTheirIconsAfterAResize) {
    make(1);
    for (QSize size : {QSize(1000, 600), QSize(1400, 700), QSize(800, 500)}) {
        SCOPED_TRACE(size.width());
        tab->resize(size);
        // Lets the resize and layout events run first; the places read below would otherwise be
        // those of the former size.
        QCoreApplication::processEvents();
        const QPoint t = table()->pos();
        // The header's centre is moved into the tab's coordinates by adding the table's position.
        // Half the width is a whole-number division and the sum is cut to an int: centre 300,
        // width 201 and table x 10 give 300 - 100 + 10 = 210.
        const auto expectedX = [&](qreal centre, int w) { return int(centre - w / 2 + t.x()); };
        EXPECT_EQ(tab->connectivityLegend()->x(),
                  expectedX(tab->header()->getServerNamePixmapCenterPos().x(), tab->connectivityLegend()->width()));
        EXPECT_EQ(tab->ledLegend()->x(),
                  expectedX(tab->header()->getCorrespondingLEDPixmapCenterPos().x(), tab->ledLegend()->width()));
        EXPECT_EQ(tab->ledLegend()->y(), t.y() + 31);
        const QRect panel = tab->emptyDialog()->geometry();
        // QRect's centre rule: a tab 1000 px wide has its middle at (1000 - 1) / 2 = 499, and the
        // panel starts half its width to the left of that.
        EXPECT_EQ(panel.x(), (size.width() - 1) / 2 - panel.width() / 2);
    }
}

TEST(AnimateWidget, ShowingAgainKeepsOneChainOfSteps) {
    AnimateWidget dot(Qt::green, Qt::yellow);
    dot.resize(10, 10);
    EXPECT_EQ(dot.steps(), 1);
    // Each show() could start a chain of steps that the following hide() doesn't stop, so six
    // quick pairs come before the show() that is timed.
    for (int i = 0; i < 6; ++i) {
        dot.show();
        dot.hide();
    }
    dot.show();
    QElapsedTimer clock;
    clock.start();
    const int start = dot.steps();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dot.steps() - start >= 3; }, 60000));
    // One step each 500 ms at most, however slow the machine; more means
    // chains of steps pile up.
    EXPECT_LE(dot.steps() - start, clock.elapsed() / 500 + 1);
    dot.hide();
    const int stopped = dot.steps();
    // A timer of the same interval beside it fires three times: the dot's
    // would have had its turns too.
    QTimer beside;
    int turns = 0;
    QObject::connect(&beside, &QTimer::timeout, [&] { ++turns; });
    // Started after the dot is hidden and its count noted, so the three turns all fall in the
    // hidden time.
    beside.start(500);
    ASSERT_TRUE(QTest::qWaitFor([&] { return turns >= 3; }, 60000));
    EXPECT_EQ(dot.steps(), stopped) << "no step while hidden";
}

}  // namespace
