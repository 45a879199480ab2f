#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "emu/dmi.h"
#include "platform/host.h"

namespace {

using emu::testing::BoardTest;

TEST_F(BoardTest, DmidecodePrintsTheBoardsConnectorRecords) {
    // Each entry gives the internal name, the external name and optionally the port type; J1 has
    // none and is printed as USB.
    emu::setDmiPortConnectors(board(), {{"J1", "SwNr-1"}, {"COM1", "COM1", "Serial Port 16550A Compatible"}});
    auto r = platform::run({"dmidecode", "--type", "connector"});
    ASSERT_TRUE(r.ok());
    EXPECT_NE(r.output.find("Handle 0x0020, DMI type 8, 9 bytes\nPort Connector Information\n"
                            "\tInternal Reference Designator: J1\n"
                            "\tInternal Connector Type: None\n"
                            "\tExternal Reference Designator: SwNr-1\n"
                            "\tExternal Connector Type: Access Bus (USB)\n"
                            "\tPort Type: USB\n\n"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("\tPort Type: Serial Port 16550A Compatible\n"), std::string::npos);
    // The short option with the type's number has to print exactly what the long one with its name
    // does.
    EXPECT_EQ(platform::run({"dmidecode", "-t", "8"}).output, r.output);
    EXPECT_EQ(board().toolCalls().front(), (std::vector<std::string>{"dmidecode", "--type", "connector"}));
}

TEST_F(BoardTest, DmidecodeOemStrings) {
    emu::setDmiOemString(board(), 8, "KYBX-0000-1,2,3");
    auto r = platform::run({"dmidecode", "--oem-string", "8"});
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.output, "KYBX-0000-1,2,3\n");
    // A number without a string is exit code 1, with the reason on the error output only, so a
    // caller reading the output cannot take it for a string.
    auto missing = platform::run({"dmidecode", "--oem-string", "3"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.output, "");
    EXPECT_EQ(missing.errorOutput, "No OEM string number 3\n");
    EXPECT_EQ(platform::run({"dmidecode", "--type", "bios"}).exitCode, 2);
}

TEST_F(BoardTest, DmidecodeBiosVersionIsTheIdFileAsItStands) {
    // The text is passed on with all its lines, and a missing final newline is added: KYBM1 is
    // printed as KYBM1\n. With nullopt the file is removed, which gives exit code 1.
    struct Case {
        std::optional<std::string> file;
        int exitCode;
        std::string output;
    } cases[] = {
        {"KYBM1.0.12\n", 0, "KYBM1.0.12\n"},
        {"OLD01.1\nKYBM1.0.12\n", 0, "OLD01.1\nKYBM1.0.12\n"},
        {"KYBM1", 0, "KYBM1\n"},
        {"", 0, ""},
        {std::nullopt, 1, ""},
    };
    for (const auto& c : cases) {
        if (c.file)
            board().writeFile("/sys/class/dmi/id/bios_version", *c.file);
        else
            board().remove("/sys/class/dmi/id/bios_version");
        for (auto argv : {std::vector<std::string>{"dmidecode", "-s", "bios-version"},
                          std::vector<std::string>{"dmidecode", "--string", "bios-version"}}) {
            auto r = platform::run(argv);
            EXPECT_EQ(r.exitCode, c.exitCode) << c.file.value_or("(none)");
            EXPECT_EQ(r.output, c.output) << c.file.value_or("(none)");
        }
    }
    EXPECT_EQ(platform::run({"dmidecode", "-s", "system-uuid"}).exitCode, 2);
}

}  // namespace
