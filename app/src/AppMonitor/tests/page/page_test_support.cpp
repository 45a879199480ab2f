/*
 * Runs the application monitor page against a stored list, a capability file and a file chooser
 * that the test supplies. A test fills the store and sets the capabilities first and calls build()
 * after, so the page starts from that state. The chooser replacement logs its calls in
 * chooserCalls_ and takes its replies from answers_. The mouse helpers at the end deliver events
 * straight to a view's viewport.
 */
#include "page_test_support.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>

#include "AppMonitorPageSeams.h"
#include "WDTApplicationManager.h"
#include "XMLReadWriteController.h"
#include "common/program_directory.h"
#include "common/xml_file_type.h"
#include "program_folder.h"

namespace appmonpage_test {

using appMonitor::WDTApplicationData;

// The spies count from here on: a signal the model emitted while it was being constructed is not
// in them.
ModelSpies::ModelSpies(AppMonitorModel* model)
    : changed(model, &AppMonitorModel::notifyAppListChanged),
      maximum(model, &AppMonitorModel::notifyMaximumApplicationAdded),
      empty(model, &AppMonitorModel::notifyEmptyAppList),
      activate(model, &AppMonitorModel::notifyActivateAddRemoveButtons),
      startText(model, &AppMonitorModel::notifySetStartMonitoringText) {}

void PageTest::SetUp() {
    WatcherTest::SetUp();
    panelapp::emulated::placeProgramFolder(board(), 0, 0);
    // Writes its settings file into the program folder, so the folder has to be placed first.
    setCapabilities(true, true);
    store({});
    answers_.clear();
    chooserCalls_.clear();
    appmonitorpage::setOpenFileName([this](QWidget*, const QString& caption, const QString& dir,
                                           const QString& filter) {
        chooserCalls_.append({caption, dir, filter});
        // Answers go out in the order they were queued; with none left, the null string stands for
        // a cancelled dialog.
        return answers_.isEmpty() ? QString() : answers_.takeFirst();
    });
}

void PageTest::TearDown() {
    settle();  // no save of this test's runs on into the next one's board
    // The installed lambda holds this fixture's pointer, so it must not outlive the test.
    appmonitorpage::setOpenFileName({});
    appmonitorpage::setOpenUrl({});
    store({});
    WatcherTest::TearDown();
}

WDTApplicationData PageTest::app(const QString& name, bool monitoring, int timeOut, int failureMax) {
    WDTApplicationData d(name, QString::fromStdString(appwatch_test::kAppDir));
    d.setTimeOutValue(timeOut);
    d.setFailureMax(failureMax);
    d.setMonitoringEnabled(monitoring);
    d.setLedMonitoringEnabled(true);
    return d;
}

void ShownPageTest::build() {
    page_ = std::make_unique<AppMonitorCustomWidget>();
    page_->resize(1280, 688);
    page_->show();
    table_ = page_->findChild<QTableView*>("appmonitorTable");
    // A failed ASSERT leaves only build(), not the test that called it.
    ASSERT_NE(table_, nullptr);
}

void ShownPageTest::TearDown() {
    // The page goes first, so it is no longer there when the base empties the store and runs the
    // event loop.
    page_.reset();
    PageTest::TearDown();
}

void PageTest::store(const QList<WDTApplicationData>& apps) { data::XMLReadWriteController::Inst()->setXmlAppData(apps); }

QList<WDTApplicationData> PageTest::stored() { return data::XMLReadWriteController::Inst()->getXMLAppData(); }

void PageTest::settle() {
    const auto* store = data::XMLReadWriteController::Inst();
    QElapsedTimer clock;
    clock.start();
    while (store->savesPending() && clock.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // EXPECT, not ASSERT, though both would let TearDown finish its cleanup after the 30 s limit.
    EXPECT_FALSE(store->savesPending());
}

void PageTest::setCapabilities(bool hardwareLed, bool serverMonitor) {
    const std::string file = common::programDirectory().toStdString() + "/Dependency.settings.xml";
    // std::to_string turns a bool into 0 or 1: (true, false) writes IsHardwareLEDSupports="1" and
    // ServerMonitorCapability="0".
    board().writeFile(file, "<PltDependencySetting PlatformCapable=\"1\" IsHardwareLEDSupports=\"" +
                                std::to_string(hardwareLed) + "\" ServerMonitorCapability=\"" +
                                std::to_string(serverMonitor) + "\"/>\n");
    auto* store = data::XMLReadWriteController::Inst();
    ASSERT_TRUE(store->readXML(XMLFileType::WDT_PLT_DEPENDENCY));
    ASSERT_EQ(store->getIsHardwareLEDSupport(), int(hardwareLed));
    ASSERT_EQ(store->getIsServerMonitorSupport(), int(serverMonitor));
}

namespace {

void send(QAbstractItemView* view, QEvent::Type type, const QPoint& at, Qt::MouseButton button) {
    const QPointF local(at);
    const QPointF global(view->viewport()->mapToGlobal(at));
    // Qt reports the buttons still down after the event: a left press carries LeftButton, its
    // release none.
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent event(type, local, local, global, type == QEvent::MouseMove ? Qt::NoButton : button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &event);
}

}  // namespace

void moveTo(QAbstractItemView* view, const QPoint& at) { send(view, QEvent::MouseMove, at, Qt::NoButton); }

void click(QAbstractItemView* view, const QPoint& at, Qt::MouseButton button) {
    send(view, QEvent::MouseButtonPress, at, button);
    send(view, QEvent::MouseButtonRelease, at, button);
}

QPoint centreOf(QAbstractItemView* view, int row, int column) {
    return view->visualRect(view->model()->index(row, column)).center();
}

}  // namespace appmonpage_test
