// A device that answers with status 0 refuses: the run does not complete,
// the box names the device, and nothing is saved.
#include "WizardController.h"
#include "common/wizard_link_header.h"
#include "engine_fixture.h"

namespace enginetest {
namespace {

struct RefusalCase {
    const char* name;
    bool aRefuses, bRefuses;  // the table, whatever it holds
    QStringList named;        // the box names one of these
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class PairTableRefused : public EngineTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(PairTableRefused, TheRunEndsWithoutCompletingOrSaving) {
    const RefusalCase& c = GetParam();
    discover({{"10.0.0.5", "lobby"}, {"10.0.0.7", "hall"}});
    if (c.aRefuses) devices[0]->refuses << wizard::ManagePairedInfo;
    if (c.bRefuses) devices[1]->refuses << wizard::ManagePairedInfo;
    cableAsAsked();
    ASSERT_NO_FATAL_FAILURE(runPrimaryChecks());
    ASSERT_NO_FATAL_FAILURE(leavePrimaryPage());
    const auto box = [&] {
        for (const QString& e : view.log)
            if (e.startsWith("box KYB")) return e;
        return QString();
    };
    ASSERT_TRUE(waitFor([&] { return !box().isEmpty(); })) << view.log.join("\n").toStdString();
    bool named = false;
    for (const QString& address : c.named)
        named = named || box() == "box KYB Refused | KYB " + address +
                                      " refused the pair table.\nPlease restart the configuration. ";
    EXPECT_TRUE(named) << box().toStdString();
    // Back to discovery, once; the devices hold no table.
    ASSERT_TRUE(waitFor([&] { return engine->machineStateName() == "Discovery"; }));
    EXPECT_EQ(view.idealEntries, 2);
    EXPECT_FALSE(view.log.contains("saveImage"));
    EXPECT_FALSE(view.log.contains("topologyData"));
    EXPECT_FALSE(view.log.contains("page Summary"));
    EXPECT_TRUE(commands(0).contains(QStringLiteral("pairs 152")));
    EXPECT_TRUE(devices[0]->pairTable.isEmpty());
    if (c.bRefuses) {
        EXPECT_TRUE(devices[1]->pairTable.isEmpty());
    }
    EXPECT_EQ(int(std::count_if(view.log.begin(), view.log.end(), [](const QString& e) { return e.startsWith("box KYB"); })),
              1);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, PairTableRefused,
    ::testing::Values(RefusalCase{"BothRefuse", true, true, {"10.0.0.5", "10.0.0.7"}},
                      RefusalCase{"OneDeviceRefuses", true, false, {"10.0.0.5"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A device announcing a key of another form would have every device refuse
// the table: Next names it and sends nothing.
TEST_F(EngineTest, AKeyOfAnotherFormIsNamedAtNext) {
    discover({{"10.0.0.5", "lobby"}, {"10.0.0.7", "hall", 1, 1, 0, "HALL-0001-not-a-hex-machine-key!"}});
    engine->clickDiscoveryNext();
    ASSERT_EQ(view.log.back(), "box KYB Key Invalid | KYB 10.0.0.7: the key is not 32 hexadecimal digits, and every "
                               "KYB would refuse a pair table holding it.");
    EXPECT_EQ(engine->machineStateName(), "Discovery");
    EXPECT_TRUE(WizardController::getInst()->getHandler()->queuedCommands().isEmpty());
}

}  // namespace
}  // namespace enginetest
