#include "common/command_line.h"

#include <cstdio>
#include <iterator>
#include <string>

namespace cli {
namespace {

// The program's name as the user typed it, without its folder.
std::string_view programName(const char* argv0) {
    std::string_view name = argv0 ? argv0 : "";
    const auto slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

int refuse(const char* argv0, const char* what, std::string_view arg, std::string_view usage) {
    const std::string text(arg);
    const std::string program(programName(argv0));
    std::fprintf(stderr, "%s: %s '%s'\n", program.c_str(), what, text.c_str());
    std::fwrite(usage.data(), 1, usage.size(), stderr);
    return 2;
}

const Option* find(const std::vector<Option>& known, std::string_view name) {
    for (const auto& o : known)
        if (o.name == name) return &o;
    return nullptr;
}

}  // namespace

std::optional<int> checkOptions(int argc, const char* const* argv, std::string_view usage,
                                const std::vector<Option>& known, Scan scan) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i] ? argv[i] : "";
        if (arg == "--") {
            // What follows is words only: a program that takes none refuses
            // the first, as it would without the "--".
            if (scan == Scan::OptionsOnly && i + 1 < argc)
                return refuse(argv[0], "unexpected argument", argv[i + 1] ? argv[i + 1] : "", usage);
            break;
        }
        // A lone "-" is a word (standard input by custom), not an option.
        if (arg.size() < 2 || arg[0] != '-') {
            if (scan == Scan::UntilCommand) break;
            if (scan == Scan::OptionsOnly) return refuse(argv[0], "unexpected argument", arg, usage);
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            std::fwrite(usage.data(), 1, usage.size(), stdout);
            return 0;
        }
        const auto equals = arg.find('=');
        const Option* option = find(known, arg.substr(0, equals));
        if (!option) return refuse(argv[0], "unknown option", arg, usage);
        if (option->takesValue && equals == std::string_view::npos && ++i >= argc)
            return refuse(argv[0], "missing the value of option", arg, usage);
    }
    return std::nullopt;
}

std::vector<Option> qtApplicationOptions() {
    // What QApplication, QGuiApplication and the xcb platform plugin read;
    // each takes "--x" as "-x" (and "-x=value" where Qt does).
    static constexpr Option kQt[] = {
        {"-platform", true},  {"-platformpluginpath", true}, {"-platformtheme", true}, {"-plugin", true},
        {"-qwindowgeometry", true}, {"-geometry", true}, {"-qwindowtitle", true}, {"-title", true},
        {"-qwindowicon", true}, {"-icon", true}, {"-reverse"}, {"-session", true}, {"-style", true},
        {"-stylesheet", true}, {"-widgetcount"}, {"-qdevel"}, {"-qdebug"}, {"-testability"},
        {"-qmljsdebugger"}, {"-display", true}, {"-name", true}, {"-visual", true}, {"-nograb"},
        {"-dograb"}, {"-sync"}};
    static const std::vector<std::string> doubled = [] {
        std::vector<std::string> names;
        // Appended, not "-" + string: gcc 12 at -O2 warns (-Wrestrict) on
        // the insert that operator+ inlines.
        for (const Option& o : kQt) names.push_back(std::string("-").append(o.name));
        return names;
    }();
    std::vector<Option> all;
    for (std::size_t i = 0; i < std::size(kQt); ++i) {
        all.push_back(kQt[i]);
        all.push_back({doubled[i], kQt[i].takesValue});
    }
    return all;
}

}  // namespace cli
