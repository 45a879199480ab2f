// What a read or a write does with each state a settings file can be in:
// the result, the file afterwards and whether a reboot was asked for.
#include <cstring>

#include "emu/shutdown.h"
#include "store_test_support.h"

namespace storetest {
namespace {

// The files on the board before the call. SchemaMissing keeps a valid working file, so the absent
// schema is the one cause of refusal. The two Default states write no working file, so the store
// has to turn to a default copy that is absent or bad.
enum class State { Missing, Empty, Invalid, Valid, SchemaMissing, DefaultMissing, DefaultInvalid };
// What the working file must look like after the call. LeftEmpty and Absent are distinct: the
// first needs a file of zero bytes, the second no file.
enum class After { Absent, Unchanged, DefaultCopy, Written, LeftEmpty };

const char* stateName(State s) {
    switch (s) {
    case State::Missing: return "missing";
    case State::Empty: return "empty";
    case State::Invalid: return "invalid";
    case State::Valid: return "valid";
    case State::SchemaMissing: return "schema missing";
    case State::DefaultMissing: return "default missing";
    case State::DefaultInvalid: return "default invalid";
    }
    return "";
}

// A valid document of each type; writes in the table set the values that
// give away a written file.
std::string validText(Type type) {
    switch (type) {
    case XMLFileType::WDT_ADVANCED_SETTING:
        return "<AdvancedSetting AlwaysShow=\"0\" EnableWDT=\"1\" TimeOutValue=\"30\" ApplicationPath=\"/opt/x\" "
               "PlayerFailOverValue=\"1\"/>\n";
    case XMLFileType::EDID_SETTING: return "<EDIDInfo>\n <Detail manufacture_name=\"ACME\" EDID=\"abc\"/>\n</EDIDInfo>\n";
    case XMLFileType::KYB_STATE:
        return "<KybConfigurationSetting CurrentKybDisplayState=\"2\" CurrentKybState=\"5\" ConfigStatus=\"1\"/>\n";
    case XMLFileType::KYB_PLAYER_FAILOVER:
        return "<QeldPlayerFailoverCapability>\n <Platform>BOARD-A</Platform>\n</QeldPlayerFailoverCapability>\n";
    case XMLFileType::PAIRED_INFO:
        return "<ConfiguredKYBKeysDetails>\n <PairedKYBsDetailTag SelfKybKey=\"aa\" PairedKYBKey=\"bb\"/>\n"
               "</ConfiguredKYBKeysDetails>\n";
    default: return "";
    }
}

// Well-formed XML whose root none of the documents above uses, so it is refused for its content
// and not as broken markup.
constexpr const char* kInvalid = "<WrongRoot Value=\"x\"/>\n";
// Names BOARD-D where the valid working list names BOARD-A, so a restored default cannot pass for
// the file that was there before.
constexpr const char* kDefaultList =
    "<QeldPlayerFailoverCapability>\n <Platform>BOARD-D</Platform>\n</QeldPlayerFailoverCapability>\n";

// Filled by position, so the field order is part of the table below. For example {R, t1, Missing,
// false, DefaultCopy, true} reads an absent file and expects false, the default copy in its place
// and one reboot.
struct Row {
    bool write;  // writeXML, else readXML
    Type type;
    State state;
    bool result;
    After after;
    bool reboot;
};

class StoreRepair : public StoreTest {
protected:
    // Expects a board fresh from SetUp: schemas and defaults in place, no working file. Missing
    // therefore has nothing to do.
    void arrange(const Row& row) {
        // Must come before the switch, because DefaultMissing then removes this list and
        // DefaultInvalid overwrites it.
        if (row.type == XMLFileType::KYB_PLAYER_FAILOVER) writeDefault(row.type, kDefaultList);
        switch (row.state) {
        case State::Missing: break;
        case State::Empty: writeWorking(row.type, ""); break;
        case State::Invalid: writeWorking(row.type, kInvalid); break;
        case State::Valid: writeWorking(row.type, validText(row.type)); break;
        case State::SchemaMissing:
            writeWorking(row.type, validText(row.type));
            removeSchema(row.type);
            break;
        case State::DefaultMissing: removeDefault(row.type); break;
        case State::DefaultInvalid: writeDefault(row.type, kInvalid); break;
        }
    }
    // Sets the records of all four settable types whatever the row asks for; only the row's type
    // is then read or written. The failover list has no value here, and its one write row expects
    // a refusal.
    void act(const Row& row, Store& store) {
        // Values a written file shows and no file above holds.
        store.setAdvanceSetting(1, 77);
        store.setKybDisplayState(77);
        store.setEDIDInfo({st_edidDetail{"e77", "m77"}});
        PairedInfoStruct pair;
        std::strcpy(pair.SelfKybKey, "77");
        store.setConfiguredKYBKeysInfoList({pair});
        result_ = row.write ? store.writeXML(row.type) : store.readXML(row.type);
    }
    // Compares the outcome with the row. The ASSERT lines leave only this method, so the remaining
    // rows still run.
    void check(const Row& row, const std::optional<std::string>& before) {
        EXPECT_EQ(result_, row.result);
        // Exactly one request: a repair that asked twice would fail here as well.
        EXPECT_EQ(reboots(), row.reboot ? 1 : 0);
        auto now = working(row.type);
        switch (row.after) {
        // The text is streamed only when the check fails, which is when there is a file to
        // dereference.
        case After::Absent: EXPECT_FALSE(now) << *now; break;
        // Compares optionals, so a file that vanished differs from one that became empty.
        case After::Unchanged: EXPECT_EQ(now, before); break;
        case After::LeftEmpty: EXPECT_EQ(now, ""); break;
        case After::DefaultCopy:
            // The advanced settings' copy goes in sealed (a number before, a seal after it).
            ASSERT_TRUE(now);
            EXPECT_NE(now->find(defaultText(row.type)), std::string::npos) << *now;
            break;
        case After::Written:
            ASSERT_TRUE(now);
            // The closing quote ties the match to the end of an attribute value, so one search
            // serves both a plain value, as in TimeOutValue="77", and an EDID of e77.
            EXPECT_NE(now->find("77\""), std::string::npos) << *now;
            EXPECT_TRUE(passesSchema(row.type, *now)) << *now;
            break;
        }
        if (row.state == State::SchemaMissing) {
            // Only the name after the last slash is looked for, so the log line may give the
            // schema with or without its folder.
            const std::string schema = schemaPath(row.type);
            EXPECT_TRUE(logged(QtCriticalMsg, schema.substr(schema.rfind('/') + 1)));
        }
    }
    bool result_ = false;
};

TEST_F(StoreRepair, EachStateOfEachFile) {
    using enum State;
    using enum After;
    constexpr bool R = false, W = true;
    const Type t1 = XMLFileType::WDT_ADVANCED_SETTING, t3 = XMLFileType::EDID_SETTING, t4 = XMLFileType::KYB_STATE,
               t6 = XMLFileType::KYB_PLAYER_FAILOVER, t7 = XMLFileType::PAIRED_INFO;
    // KYB_STATE is the exception among the removable files: an empty one survives a read with no
    // reboot, and a write fills it, while an invalid one is removed like the others. Where no
    // usable default exists nothing is restored, so no reboot is expected either.
    const Row rows[] = {
        // Advanced settings and the failover list must be there: the default copy is put back.
        {R, t1, Missing, false, DefaultCopy, true},
        {R, t1, Empty, false, DefaultCopy, true},
        {R, t1, Invalid, false, DefaultCopy, true},
        {R, t1, Valid, true, Unchanged, false},
        {R, t1, SchemaMissing, false, Unchanged, false},
        {R, t1, DefaultMissing, false, Absent, false},
        {R, t1, DefaultInvalid, false, Absent, false},
        {R, t6, Missing, false, DefaultCopy, true},
        {R, t6, Empty, false, DefaultCopy, true},
        {R, t6, Invalid, false, DefaultCopy, true},
        {R, t6, Valid, true, Unchanged, false},
        {R, t6, SchemaMissing, false, Unchanged, false},
        {R, t6, DefaultMissing, false, Absent, false},
        {R, t6, DefaultInvalid, false, Absent, false},
        // The others are removed when damaged and made by their next write.
        {R, t3, Missing, false, Absent, false},
        {R, t3, Empty, false, Absent, true},
        {R, t3, Invalid, false, Absent, true},
        {R, t3, Valid, true, Unchanged, false},
        {R, t3, SchemaMissing, false, Unchanged, false},
        {R, t4, Missing, false, Absent, false},
        {R, t4, Empty, false, LeftEmpty, false},
        {R, t4, Invalid, false, Absent, true},
        {R, t4, Valid, true, Unchanged, false},
        {R, t4, SchemaMissing, false, Unchanged, false},
        {R, t7, Missing, false, Absent, false},
        {R, t7, Empty, false, Absent, true},
        {R, t7, Invalid, false, Absent, true},
        {R, t7, Valid, true, Unchanged, false},
        {R, t7, SchemaMissing, false, Unchanged, false},
        // Writes: advanced settings only over a valid file.
        {W, t1, Missing, false, DefaultCopy, true},
        {W, t1, Invalid, false, DefaultCopy, true},
        {W, t1, Valid, true, Written, false},
        {W, t1, SchemaMissing, false, Unchanged, false},
        {W, t1, DefaultMissing, false, Absent, false},
        {W, t3, Missing, true, Written, false},
        {W, t3, Invalid, false, Absent, true},
        {W, t3, Valid, true, Written, false},
        {W, t3, SchemaMissing, false, Unchanged, false},
        {W, t4, Missing, true, Written, false},
        {W, t4, Empty, true, Written, false},
        {W, t4, Invalid, false, Absent, true},
        {W, t4, SchemaMissing, false, Unchanged, false},
        {W, t7, Missing, true, Written, false},
        {W, t7, Invalid, false, Absent, true},
        {W, t7, SchemaMissing, false, Unchanged, false},
        {W, t6, Valid, false, Unchanged, false},
    };
    for (const Row& row : rows) {
        // Lives for one turn of the loop and adds the row to each failure message, with the type
        // as its enum number.
        SCOPED_TRACE(std::string(row.write ? "write " : "read ") + std::to_string(row.type) + " " +
                     stateName(row.state));
        // A fresh board for each row.
        TearDown();
        // The framework has already run SetUp once and runs TearDown once after the test, so each
        // row tears down first and sets up second to keep the calls paired.
        SetUp();
        arrange(row);
        // Taken after arrange and before the store exists, so Unchanged means unchanged by the
        // store.
        const auto before = working(row.type);
        // A new store for each row, so no record read or set for an earlier row carries over.
        Store store;
        act(row, store);
        check(row, before);
    }
}

TEST_F(StoreRepair, ARepairWhoseRebootFailsSaysSo) {
    // Makes the reboot command itself fail. The first read then has no default to restore; the
    // second restores one, and still returns false as a repair with a working reboot does.
    emu::shutdown::setFails(board(), true);
    removeDefault(XMLFileType::KYB_PLAYER_FAILOVER);
    Store store;
    EXPECT_FALSE(store.readXML(XMLFileType::KYB_PLAYER_FAILOVER));
    EXPECT_EQ(working(XMLFileType::KYB_PLAYER_FAILOVER), std::nullopt);  // no default list in this board
    writeDefault(XMLFileType::KYB_PLAYER_FAILOVER, kDefaultList);
    EXPECT_FALSE(store.readXML(XMLFileType::KYB_PLAYER_FAILOVER));
    // Compared whole, unlike in the table: this list is copied without a seal around it.
    EXPECT_EQ(working(XMLFileType::KYB_PLAYER_FAILOVER), kDefaultList);
    // The failed command must appear in the log, since the read's false alone does not tell this
    // case from an ordinary repair.
    EXPECT_TRUE(logged(QtCriticalMsg, "shutdown -r +1"));
    // The next start reads the copy.
    EXPECT_TRUE(Store().readXML(XMLFileType::KYB_PLAYER_FAILOVER));
}

}  // namespace
}  // namespace storetest
