// The application list's rewrite killed before each of its system calls, as
// a power cut or a watchdog reset stops the program: the file always holds
// the old list or the new one, and the next start reads that list back
// without putting the default (empty) list in its place or asking for a
// reboot.
#include <gtest/gtest.h>

#include <string>

#include "killed_at_each_call.h"
#include "list_rewrite_support.h"
#include "store_test_support.h"

namespace storetest {
namespace {

class ListRewriteCut : public StoreTest {
protected:
    // The list file as the store writes `names`, uncut.
    std::string written(const QStringList& names) {
        Store store;
        store.setXmlAppData(appsNamed(names));
        AsDesktopUser desktop;
        EXPECT_TRUE(store.writeXML(XMLFileType::WDT_APPLICATION));
        return read(kAppList).value_or("");
    }
};

TEST_F(ListRewriteCut, EveryCutLeavesTheOldOrTheNewListAndTheNextStartKeepsIt) {
    const QStringList few = {"player"};
    const QStringList more = {"player", "kiosk", "logger"};
    struct Case {
        const char* what;
        QStringList before, after;
    };
    for (const Case& c : {Case{"longer", few, more}, Case{"shorter", more, few}}) {
        SCOPED_TRACE(c.what);
        put(kAppList, "<ArrayOfWdtApplication/>\n", kDesktopUid);
        put(kAppList + ".copy", "<ArrayOfWdtApplication/>\n", kDesktopUid);
        const std::string beforeText = written(c.before);
        const std::string afterText = written(c.after);
        ASSERT_NE(beforeText, afterText);
        int cuts = 0;
        bool sawNew = false;
        for (int n = 1; n <= kCallLimit; ++n) {
            put(kAppList, beforeText, kDesktopUid);
            put(kAppList + ".copy", beforeText, kDesktopUid);
            Store writer;
            writer.setXmlAppData(appsNamed(c.after));
            const auto run = qttest::runKilledBeforeCall(n, [&] {
                AsDesktopUser desktop;
                return writer.writeXML(XMLFileType::WDT_APPLICATION);
            }, qttest::exclusiveLock);
            ASSERT_NE(run, qttest::CallRun::Failed) << "at call " << n;
            const std::string left = read(kAppList).value_or("(missing)");
            const std::string text = withoutTrailingBlanks(left);
            ASSERT_TRUE(text == beforeText || text == afterText) << "cut before call " << n << ": [" << left << "]";
            const bool isNew = text == afterText;
            sawNew = sawNew || isNew;

            // The next start.
            Store next;
            {
                AsDesktopUser desktop;
                next.readSettingsFiles();
            }
            ASSERT_EQ(namesOf(next.getXMLAppData()), isNew ? c.after : c.before) << "cut before call " << n;
            ASSERT_EQ(read(kAppList), left) << "cut before call " << n;
            ASSERT_EQ(reboots(), 0) << "cut before call " << n;
            if (run == qttest::CallRun::Finished) break;
            ++cuts;
        }
        // The writer was cut at every one of its calls, and some cuts
        // already left the new list.
        EXPECT_GT(cuts, 3);
        EXPECT_LT(cuts, kCallLimit);
        EXPECT_TRUE(sawNew);
    }
    EXPECT_FALSE(logged(QtInfoMsg, "Invalid"));
}

}  // namespace
}  // namespace storetest
