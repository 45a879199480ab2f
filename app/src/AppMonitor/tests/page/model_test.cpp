// The application table's model over the real watcher and list manager.
#include "AppMonitorModel.h"
#include "WDTApplicationManager.h"
#include "XMLReadWriteController.h"
#include "common/settings_file.h"
#include "page_test_support.h"

#include <future>
#include <thread>

namespace appmonpage_test {
namespace {

using appMonitor::WDTApplicationData;
using appMonitor::WDTApplicationManager;

// Reads the names through the model in row order, as a view would, so comparing the result checks
// the order of the list as well as its content.
QStringList names(const AppMonitorModel& model) {
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r) out << model.index(r, AppMonitorModel::ColName).data().toString();
    return out;
}

TEST_F(PageTest, ModelStartsFromTheStoredListWithFailureCountsCleared) {
    WDTApplicationData first = app("amp-one", true, 120, 3);
    // The stored record carries two failures on purpose; the watcher must still begin at 0 with
    // it, since a count belongs to one run.
    first.setFailureCount(2);
    store({first, app("amp-two")});
    AppMonitorModel model(0, 7);
    EXPECT_EQ(names(model), (QStringList{"amp-one", "amp-two"}));
    EXPECT_EQ(model.index(0, AppMonitorModel::ColTimeOut).data().toInt(), 120);
    EXPECT_EQ(model.index(0, AppMonitorModel::ColRestart).data().toInt(), 3);
    for (const Wdt_Application& a : WDTApplicationManager::Inst()->appMonitor()->getAppsList())
        EXPECT_EQ(a.FailureCount, 0) << a.Name;

    // The spies are attached after the model is built, so signals from its construction are not
    // counted. The getApplist call then publishes the list once, and each count below belongs to
    // that one round.
    ModelSpies spies(&model);
    WDTApplicationManager::Inst()->getApplist();
    // With two applications the list is neither empty nor at its limit of five, so of the three
    // signals activate alone is sent.
    EXPECT_EQ(spies.activate.count(), 1);
    EXPECT_EQ(spies.empty.count(), 0);
    EXPECT_EQ(spies.maximum.count(), 0);
    EXPECT_FALSE(spies.startText.last().at(0).toBool());
    EXPECT_EQ(spies.changed.count(), 1);
}

TEST_F(PageTest, ModelWithoutStoredApplications) {
    AppMonitorModel model(0, 7);
    ModelSpies spies(&model);
    WDTApplicationManager::Inst()->getApplist();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(spies.empty.count(), 1);
    EXPECT_EQ(spies.activate.count(), 0);
    // The start text flag stays false for an empty list: it turns true when at least one listed
    // application is not monitored, and here there is none.
    ASSERT_EQ(spies.startText.count(), 1);
    EXPECT_FALSE(spies.startText.last().at(0).toBool());
}

TEST_F(PageTest, AddedExecutableKeepsItsWholeFileNameAndTheDefaults) {
    AppMonitorModel model(0, 7);
    // The trailing space must be cut off, and the extension must stay, as the file name is what
    // the application is stored under: "viewer.bin", not "viewer".
    model.onApplicationAdded(QStringLiteral("/opt/tools/viewer.bin "));
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.index(0, AppMonitorModel::ColName).data().toString(), "viewer.bin");
    const WDTApplicationData added = stored().value(0);
    EXPECT_EQ(added.getName(), "viewer.bin");
    EXPECT_EQ(added.getPath(), "/opt/tools");
    EXPECT_EQ(added.getTimeOutValue(), 60);
    EXPECT_EQ(added.getFailureMax(), 0);
    EXPECT_TRUE(added.getMonitoringEnabled());
    EXPECT_TRUE(added.getLedMonitoringEnabled());
}

TEST_F(PageTest, NameOrFolderBeyondTheRecordFieldsIsRefused) {
    AppMonitorModel model(0, 7);
    const QString longest(511, QChar('n'));
    const QString folder511 = "/" + QString(510, QChar('d'));
    struct Case {
        QString file;
        bool added;
    };
    // The limit is 511 for name and folder separately, each tried at exactly 511 and one above.
    // The last case has just 256 characters, but each takes two bytes, which shows that bytes are
    // counted and not characters.
    const Case cases[] = {
        {"/opt/" + longest, true},
        {"/opt/" + longest + "x", false},
        {folder511 + "/tool", true},
        {folder511 + "d/tool", false},
        {"/opt/" + QString(256, QChar(0x00E9)), false},  // 512 bytes of UTF-8
    };
    for (const Case& c : cases) {
        // A capture per case keeps the message of an earlier refusal from satisfying a later one.
        appwatch_test::LogCapture log;
        // The model is shared by the cases, so the row count is compared with the one before. Two
        // cases are accepted, which stays below the limit of five; otherwise a refusal could come
        // from the full list.
        const int before = model.rowCount();
        model.onApplicationAdded(c.file);
        EXPECT_EQ(model.rowCount(), before + (c.added ? 1 : 0)) << c.file.size();
        if (c.added) {
            const QFileInfo info(c.file);
            EXPECT_EQ(stored().last().getName(), info.fileName());
            EXPECT_EQ(stored().last().getPath(), info.absolutePath());
        } else {
            EXPECT_TRUE(log.contains("Application not added: name or folder longer than 511 bytes or empty"));
        }
    }
}

TEST_F(PageTest, FifthApplicationReachesTheLimitAndASixthChangesNothing) {
    store({app("amp-1"), app("amp-2"), app("amp-3"), app("amp-4")});
    AppMonitorModel model(0, 7);
    ModelSpies spies(&model);
    model.onApplicationAdded("/opt/amp-5");
    EXPECT_EQ(model.rowCount(), 5);
    // Reaching five sends maximum in place of activate.
    EXPECT_EQ(spies.maximum.count(), 1);
    EXPECT_EQ(spies.activate.count(), 0);
    model.onApplicationAdded("/opt/amp-6");
    EXPECT_EQ(names(model), (QStringList{"amp-1", "amp-2", "amp-3", "amp-4", "amp-5"}));
}

// A hand-edited list with more than five applications, one name twice:
// the first five names are watched (the limit is reached), the others stay
// in the file as they were, after the watched ones, through every edit.
TEST_F(PageTest, AStoredListBeyondFiveWatchesTheFirstFiveAndKeepsTheRest) {
    store({app("amp-1"), app("amp-2"), app("amp-1", true, 300), app("amp-3"), app("amp-4"), app("amp-5"),
           app("amp-6")});
    // The capture has to exist before the model, because the message is logged while the model
    // takes in the stored list.
    appwatch_test::LogCapture log;
    AppMonitorModel model(0, 7);
    EXPECT_TRUE(log.contains("Application list holds 7 entries: only the first 5 applications are watched"));
    // Two of the seven entries are kept unwatched: the second amp-1 and amp-6. The first five
    // different names are amp-1 to amp-5.
    EXPECT_EQ(WDTApplicationManager::Inst()->keptApplications(), 2);
    ModelSpies spies(&model);
    WDTApplicationManager::Inst()->getApplist();
    EXPECT_EQ(names(model), (QStringList{"amp-1", "amp-2", "amp-3", "amp-4", "amp-5"}));
    // The first entry of a repeated name wins: amp-1 runs with its 60, and the 300 of the later
    // entry is not merged into it.
    EXPECT_EQ(model.index(0, AppMonitorModel::ColTimeOut).data().toInt(), 60);
    EXPECT_EQ(spies.maximum.count(), 1);
    EXPECT_EQ(spies.activate.count(), 0);
    // Neither a refused addition nor an edit of a watched row may disturb the kept entries.
    model.onApplicationAdded("/opt/amp-7");
    EXPECT_TRUE(model.setData(model.index(1, AppMonitorModel::ColTimeOut), 120, Qt::EditRole));
    QStringList inFile;
    for (const WDTApplicationData& d : stored()) inFile << d.getName();
    // Saving writes the watched five first and the kept ones after them in their old order, so the
    // second amp-1 moves from index 2 to index 5 and still has its 300.
    EXPECT_EQ(inFile, (QStringList{"amp-1", "amp-2", "amp-3", "amp-4", "amp-5", "amp-1", "amp-6"}));
    EXPECT_EQ(stored()[1].getTimeOutValue(), 120);
    EXPECT_EQ(stored()[5].getTimeOutValue(), 300);
}

// An application the operator removed stays removed across a restart, also
// when a hand-edited list held its name again further down (there with a
// restart limit the page never showed).
TEST_F(PageTest, ARemovedApplicationIsNotWatchedAgainAtTheNextStart) {
    QList<WDTApplicationData> fifty{app("zeroapp", true, 60, 0), app("amp-1"), app("amp-2"),
                                    app("zeroapp", true, 60, 7)};
    // Four entries are there already, so the loop adds amp-3 to amp-48, 46 more, to reach fifty.
    for (int i = 3; fifty.size() < 50; ++i) fifty.append(app(QStringLiteral("amp-%1").arg(i)));
    store(fifty);
    auto* store = data::XMLReadWriteController::Inst();
    {
        // The block ends the first model's life before the second is made, like a program run. The
        // settle inside it lets the save finish, so that the file read next holds the removal.
        AppMonitorModel model(0, 7);
        ASSERT_EQ(names(model).value(0), "zeroapp");
        QList<int> first{0};
        model.removeSelectedApps(first);
        EXPECT_FALSE(names(model).contains("zeroapp"));
        settle();
    }
    // The next start reads the file the last one wrote.
    ASSERT_TRUE(store->readXML(XMLFileType::WDT_APPLICATION));
    QStringList inFile;
    for (const WDTApplicationData& d : stored()) inFile << d.getName();
    EXPECT_FALSE(inFile.contains("zeroapp"));
    // Fifty less two: the removal drops the watched zeroapp and also its kept second entry. If the
    // latter stayed, it could move up into the watched five at a later start.
    EXPECT_EQ(inFile.size(), 48);
    AppMonitorModel again(0, 7);
    EXPECT_EQ(names(again), (QStringList{"amp-1", "amp-2", "amp-3", "amp-4", "amp-5"}));
    for (const Wdt_Application& watched : WDTApplicationManager::Inst()->appMonitor()->getAppsList())
        EXPECT_STRNE(watched.Name, "zeroapp");
}

// A stored list of fifty (an earlier build's, or a hand edit): after a
// removal the page shows the five that run, the next stored one among them
// with its own settings, and a restart watches and shows the same five.
TEST_F(PageTest, AfterARemovalThePageShowsWhatTheNextStartWatches) {
    // Names are padded to two digits, app01 to app50. Only app06 has a restart limit of 3, so when
    // it moves up into the five the test can tell that its own settings came with it.
    QList<WDTApplicationData> fifty;
    for (int i = 1; i <= 50; ++i)
        fifty.append(app(QStringLiteral("app%1").arg(i, 2, 10, QChar('0')), true, 60, i == 6 ? 3 : 0));
    store(fifty);
    auto* store = data::XMLReadWriteController::Inst();
    const QStringList five{"app01", "app02", "app04", "app05", "app06"};
    {
        AppMonitorModel model(0, 7);
        ModelSpies spies(&model);
        // Row 2 is app03. The gap closes and app06 joins at the end, at row 4.
        QList<int> third{2};
        model.removeSelectedApps(third);
        EXPECT_EQ(names(model), five);
        EXPECT_EQ(model.index(4, AppMonitorModel::ColRestart).data().toInt(), 3);
        // One went and one came in, so the list is at five again and maximum is sent, not
        // activate.
        EXPECT_EQ(spies.maximum.count(), 1);  // Add stays off
        EXPECT_EQ(spies.activate.count(), 0);
        QStringList watched;
        for (const Wdt_Application& a : WDTApplicationManager::Inst()->appMonitor()->getAppsList()) watched << a.Name;
        EXPECT_EQ(watched, five);
        settle();
    }
    ASSERT_TRUE(store->readXML(XMLFileType::WDT_APPLICATION));
    QStringList inFile;
    for (const WDTApplicationData& d : stored()) inFile << d.getName();
    ASSERT_EQ(inFile.size(), 49);
    // The file holds the watched five and then app07, the next one to move up, with the order of
    // the rest unchanged.
    EXPECT_EQ(inFile.mid(0, 6), (QStringList{"app01", "app02", "app04", "app05", "app06", "app07"}));
    EXPECT_EQ(inFile.last(), "app50");
    AppMonitorModel again(0, 7);
    EXPECT_EQ(names(again), five);
    EXPECT_EQ(again.index(4, AppMonitorModel::ColRestart).data().toInt(), 3);
    QStringList watched;
    for (const Wdt_Application& a : WDTApplicationManager::Inst()->appMonitor()->getAppsList()) watched << a.Name;
    EXPECT_EQ(watched, five);
}

// A removal that cannot be saved (another writer keeps the list's lock past
// the wait) takes nothing into the watcher: page and watcher go back to the
// stored five, and the entry that would have come next stays unwatched until
// a removal is saved.
TEST_F(PageTest, ARemovalThatIsNotSavedTakesNothingIntoTheWatcher) {
    store({app("amp-1"), app("amp-2"), app("amp-3"), app("amp-4"), app("amp-5"), app("amp-6", true, 60, 3)});
    const QStringList five{"amp-1", "amp-2", "amp-3", "amp-4", "amp-5"};
    auto watched = [] {
        QStringList out;
        for (const Wdt_Application& a : WDTApplicationManager::Inst()->appMonitor()->getAppsList()) out << a.Name;
        return out;
    };
    AppMonitorModel model(0, 7);
    QSignalSpy notSaved(WDTApplicationManager::Inst(), &WDTApplicationManager::notifyListNotSaved);
    {
        // Another writer: a thread of its own (a lock held on this thread
        // would be this thread's to take again).
        std::promise<bool> taken;
        std::promise<void> release;
        const QString path = data::XMLReadWriteController::Inst()->getXMLFileName(XMLFileType::WDT_APPLICATION);
        // The thread takes the lock, reports through the first promise whether it got it, and
        // holds it until the second promise is set. The lock is released when the thread's
        // function ends.
        std::thread other([&] {
            common::SettingsLock lock(path);
            taken.set_value(lock.held());
            release.get_future().wait();
        });
        // Waits until the other thread has tried the lock; a removal started earlier could be
        // saved before the lock is taken.
        const bool held = taken.get_future().get();
        QList<int> first{0};
        // A missing lock is not asserted here, because leaving the test with the thread still
        // joinable would end the whole program. The result is kept and checked after the join.
        if (held) {
            model.removeSelectedApps(first);
            // Saves are answered later, so the test waits for the answer while the lock is still
            // held. Releasing first could let the save succeed.
            settle();  // refused while the other writer holds the lock
        }
        release.set_value();
        other.join();
        ASSERT_TRUE(held);
    }
    // The stored five again (the one put back comes last on the page).
    EXPECT_EQ(notSaved.count(), 1);
    // The restored amp-1 is at the end of the page, so the names are sorted before they are
    // compared with the stored five. The watcher is compared unsorted, as it must match the page
    // in order too.
    auto sorted = [](QStringList list) {
        list.sort();
        return list;
    };
    EXPECT_EQ(sorted(names(model)), five);
    EXPECT_EQ(watched(), names(model));
    // The row is looked up by name, since amp-1 is no longer at row 0 after it was put back.
    QList<int> again{static_cast<int>(names(model).indexOf("amp-1"))};
    model.removeSelectedApps(again);
    // The count stays at 1: the second removal was saved, and only now does amp-6 come in.
    EXPECT_EQ(notSaved.count(), 1);
    EXPECT_EQ(sorted(names(model)), (QStringList{"amp-2", "amp-3", "amp-4", "amp-5", "amp-6"}));
    EXPECT_EQ(watched(), names(model));
}

// After "Stop Monitoring All" a removal takes the next stored application
// in as the page stands, not monitored (the file then holds it so), with
// its other settings; with some monitored it comes as it was stored.
TEST_F(PageTest, ARemovalAfterStopMonitoringAllTakesTheNextOneInNotMonitored) {
    // Both runs begin by storing the same six entries, so the second does not depend on what the
    // first left behind.
    for (const bool stopAll : {true, false}) {
        SCOPED_TRACE(stopAll ? "after Stop Monitoring All" : "all monitored");
        store({app("amp-1"), app("amp-2"), app("amp-3"), app("amp-4"), app("amp-5"), app("amp-6", true, 60, 3)});
        AppMonitorModel model(0, 7);
        if (stopAll) model.stopMonitoringAll(0);
        QList<int> first{0};
        model.removeSelectedApps(first);
        ASSERT_EQ(names(model), (QStringList{"amp-2", "amp-3", "amp-4", "amp-5", "amp-6"}));
        // Row 4 is amp-6, which was stored as monitored. After the stop it comes in switched off,
        // while its restart limit of 3 is kept in both runs.
        EXPECT_EQ(model.getMonitoringEnabled(4), !stopAll);
        EXPECT_EQ(model.index(4, AppMonitorModel::ColRestart).data().toInt(), 3);
        // Six less the removed one: amp-6 is now among the watched and must not be written a
        // second time as a kept entry.
        ASSERT_EQ(stored().size(), 5);
        EXPECT_EQ(stored().value(4).getName(), "amp-6");
        EXPECT_EQ(stored().value(4).getMonitoringEnabled(), !stopAll);
    }
}

// Two removed at once take the next two stored names; a name listed again
// further down stays kept and is never watched twice.
TEST_F(PageTest, RemovalsTakeTheNextStoredNamesOnce) {
    store({app("amp-1"), app("amp-2"), app("amp-3"), app("amp-4"), app("amp-5"), app("amp-2", true, 300),
           app("amp-6"), app("amp-7"), app("amp-8")});
    AppMonitorModel model(0, 7);
    // Rows 0 and 3 are amp-1 and amp-4. The kept entries are then tried in order: amp-2 is passed
    // over as it is already watched, and amp-6 and amp-7 fill the two places.
    QList<int> two{0, 3};
    model.removeSelectedApps(two);
    EXPECT_EQ(names(model), (QStringList{"amp-2", "amp-3", "amp-5", "amp-6", "amp-7"}));
    EXPECT_EQ(model.index(0, AppMonitorModel::ColTimeOut).data().toInt(), 60);
    QStringList inFile;
    for (const WDTApplicationData& d : stored()) inFile << d.getName();
    // The passed-over amp-2 and the unused amp-8 remain behind the watched five, so no entry but
    // the two removed is lost.
    EXPECT_EQ(inFile, (QStringList{"amp-2", "amp-3", "amp-5", "amp-6", "amp-7", "amp-2", "amp-8"}));
}

TEST_F(PageTest, EditsGoThroughTheWatcherAndComeBackPublished) {
    store({app("amp-one", true, 120, 3), app("amp-two"), app("amp-three")});
    AppMonitorModel model(0, 7);
    ModelSpies spies(&model);
    {
        appwatch_test::LogCapture log;
        // setData returns true though 30 is below the range: it passes the edit on and logs the
        // number as given. The cell then shows 60, since the model displays what comes back
        // published and not what was typed.
        EXPECT_TRUE(model.setData(model.index(0, AppMonitorModel::ColTimeOut), 30, Qt::EditRole));
        EXPECT_TRUE(log.contains("Modified TimeOut to 30"));
    }
    EXPECT_EQ(model.index(0, AppMonitorModel::ColTimeOut).data().toInt(), 60);
    EXPECT_TRUE(model.setData(model.index(0, AppMonitorModel::ColRestart), 7, Qt::EditRole));
    EXPECT_EQ(model.index(0, AppMonitorModel::ColRestart).data().toInt(), 7);
    EXPECT_TRUE(model.setData(model.index(1, AppMonitorModel::ColLed), false, Qt::EditRole));
    EXPECT_FALSE(model.index(1, AppMonitorModel::ColLed).data().toBool());
    // Switching an LED off leaves the start text flag false, as it depends on monitoring alone;
    // switching off monitoring for one of the three turns it true.
    EXPECT_FALSE(spies.startText.last().at(0).toBool());
    EXPECT_TRUE(model.setData(model.index(2, AppMonitorModel::ColMonitor), false, Qt::EditRole));
    EXPECT_FALSE(model.getMonitoringEnabled(2));
    EXPECT_TRUE(spies.startText.last().at(0).toBool());
    // Row 3 is past the last one, and the answer is a plain false instead of a read beyond the
    // list.
    EXPECT_FALSE(model.getMonitoringEnabled(3));
}

TEST_F(PageTest, SetDataRefusesOtherColumnsRolesAndRows) {
    store({app("amp-one", true, 120)});
    AppMonitorModel model(0, 7);
    // Attached after the model is built, so a count of 0 at the end means that none of the refused
    // edits went on to be published.
    QSignalSpy published(WDTApplicationManager::Inst(), &WDTApplicationManager::notifySetAppMonitorListData);
    struct Case {
        QModelIndex index;
        int role;
    };
    const Case cases[] = {
        {model.index(0, 0), Qt::EditRole},       {model.index(0, 1), Qt::EditRole},
        {model.index(0, 2), Qt::EditRole},       {model.index(0, 3), Qt::DisplayRole},
        {model.index(0, 3), Qt::UserRole},       {model.index(1, 3), Qt::EditRole},
        {QModelIndex(), Qt::EditRole},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(model.setData(c.index, 200, c.role)) << c.index.row() << "," << c.index.column() << " " << c.role;
    }
    EXPECT_EQ(published.count(), 0);
    EXPECT_EQ(model.index(0, 3).data().toInt(), 120);
}

TEST_F(PageTest, HeaderTextsFlagsAndLegendSections) {
    AppMonitorModel model(0, 7);
    const char* titles[] = {"", "", "Application Status", "Timeout Value(seconds)", "Restart System", "HW LED",
                            "Monitor"};
    for (int s = 0; s < 7; ++s) {
        EXPECT_EQ(model.headerData(s, Qt::Horizontal).toString(), titles[s]) << s;
        const QVariant tip = model.headerData(s, Qt::Horizontal, Qt::ToolTipRole);
        // Only the status and LED columns have a tool tip value, and it is a true flag rather than
        // a text.
        EXPECT_EQ(tip.isValid(), s == 2 || s == 5) << s;
        if (tip.isValid()) {
            EXPECT_TRUE(tip.toBool());
        }
    }
    EXPECT_FALSE(model.headerData(2, Qt::Vertical).isValid());
    // The first model was built on an empty list, so the flags need a second one made after an
    // application is stored.
    store({app("amp-one")});
    AppMonitorModel one(0, 7);
    // Column 0 alone is selectable and checkable, columns 3 and 4 are editable because they open
    // editors, and the switch column is merely enabled, as its clicks do not go through an editor.
    EXPECT_EQ(one.flags(one.index(0, 0)), Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    EXPECT_EQ(one.flags(one.index(0, 3)), Qt::ItemIsEditable | Qt::ItemIsEnabled);
    EXPECT_EQ(one.flags(one.index(0, 4)), Qt::ItemIsEditable | Qt::ItemIsEnabled);
    EXPECT_EQ(one.flags(one.index(0, 6)), Qt::ItemIsEnabled);
    EXPECT_FALSE(one.index(0, 0).data().isValid());
    EXPECT_FALSE(one.index(0, 2).data(Qt::EditRole).isValid());
}

TEST_F(PageTest, RemoveSelectedAppsSkipsRowsOutsideTheList) {
    store({app("amp-1"), app("amp-2"), app("amp-3")});
    AppMonitorModel model(0, 7);
    // Rows 9 and -1 are outside the list and are skipped without stopping the rest. Rows 2 and 0
    // mean amp-3 and amp-1 as the list stood at the call, which leaves amp-2.
    QList<int> rows{2, 9, 0, -1};
    model.removeSelectedApps(rows);
    EXPECT_EQ(names(model), QStringList{"amp-2"});
}

}  // namespace
}  // namespace appmonpage_test
