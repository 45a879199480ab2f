#include "dmidecode.h"

#include <cstdio>

#include "emu/dmi.h"

namespace emu {
namespace {

std::string dmiDir(const Board& board) { return board.stateDir() + "/state/dmi"; }
std::string connectorFile(const Board& board) { return dmiDir(board) + "/connector"; }
std::string oemFile(const Board& board, const std::string& number) { return dmiDir(board) + "/oem-string-" + number; }

platform::RunResult fail(int code, const std::string& message, const platform::RunOptions& options) {
    auto r = exitWith(code);
    if (options.mergeStderr)
        r.output = message;
    else
        r.errorOutput = message;
    return r;
}

// "--type X", "--type=X", "-t X", "-tX"; the same for "--oem-string".
bool option(const std::vector<std::string>& argv, const std::string& lng, const std::string& shrt, std::string* value) {
    for (size_t i = 1; i < argv.size(); ++i) {
        const std::string& a = argv[i];
        if ((a == lng || (!shrt.empty() && a == shrt)) && i + 1 < argv.size()) {
            *value = argv[i + 1];
            return true;
        }
        if (a.rfind(lng + "=", 0) == 0) {
            *value = a.substr(lng.size() + 1);
            return true;
        }
        if (!shrt.empty() && a.size() > shrt.size() && a.rfind(shrt, 0) == 0 && a[1] != '-') {
            *value = a.substr(shrt.size());
            return true;
        }
    }
    return false;
}

}  // namespace

void setDmiPortConnectors(const Board& board, const std::vector<DmiPortConnector>& connectors) {
    std::string text;
    unsigned handle = 0x0020;
    for (const auto& c : connectors) {
        char h[64];
        std::snprintf(h, sizeof h, "Handle 0x%04X, DMI type 8, 9 bytes\n", handle++);
        text += h;
        text += "Port Connector Information\n";
        text += "\tInternal Reference Designator: " + c.internalDesignator + "\n";
        text += "\tInternal Connector Type: " + c.internalType + "\n";
        text += "\tExternal Reference Designator: " + c.externalDesignator + "\n";
        text += "\tExternal Connector Type: " + c.externalType + "\n";
        text += "\tPort Type: " + c.portType + "\n\n";
    }
    setDmiPortConnectorText(board, text);
}

void setDmiPortConnectorText(const Board& board, const std::string& text) {
    board.writeFile(connectorFile(board), text);
}

void setDmiOemString(const Board& board, int number, const std::string& text) {
    board.writeFile(oemFile(board, std::to_string(number)), text);
}

void removeDmiOemString(const Board& board, int number) { board.remove(oemFile(board, std::to_string(number))); }

std::optional<std::string> dmiOemString(const Board& board, int number) {
    return board.readFile(oemFile(board, std::to_string(number)));
}

platform::RunResult dmidecodeStandIn(const Board& board, const std::vector<std::string>& argv,
                                     const platform::RunOptions& options) {
    std::string value;
    if (option(argv, "--string", "-s", &value)) {
        if (value != "bios-version") return fail(2, "dmidecode: string " + value + " is not emulated\n", options);
        // The id file as it stands, so a test can make the tool print
        // several lines or nothing at all.
        auto text = board.readFile("/sys/class/dmi/id/bios_version");
        if (!text) return fail(1, "dmidecode: no BIOS information on this board\n", options);
        if (!text->empty() && text->back() != '\n') *text += '\n';
        return exitWith(0, *text);
    }
    if (option(argv, "--oem-string", "", &value)) {
        auto text = board.readFile(oemFile(board, value));
        if (!text) return fail(1, "No OEM string number " + value + "\n", options);
        return exitWith(0, *text + "\n");
    }
    if (option(argv, "--type", "-t", &value)) {
        if (value != "connector" && value != "8")
            return fail(2, "dmidecode: type " + value + " is not emulated\n", options);
        std::string out = "# dmidecode (emulated board)\nGetting SMBIOS data from sysfs.\nSMBIOS 3.2.0 present.\n\n";
        return exitWith(0, out + board.readFile(connectorFile(board)).value_or(""));
    }
    return fail(2, "dmidecode: these options are not emulated\n", options);
}

}  // namespace emu
