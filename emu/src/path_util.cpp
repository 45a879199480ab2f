/*
 * Handles paths in two ways. normalisePath, absolutePath and isUnder work on the text alone and
 * never touch the disk, while resolveWithin walks the real tree with lstat and readlink and checks
 * with isUnder that it stays below the root.
 */
#include "path_util.h"

#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <vector>

namespace emu {

std::string normalisePath(const std::string& path) {
    bool abs = !path.empty() && path[0] == '/';
    std::vector<std::string> parts;
    size_t i = 0;
    // The bound includes path.size(), so the part after the last slash is handled even when empty;
    // i then becomes size + 1 and ends the loop. "/a//b/../c/" gives "/a/c".
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        std::string part = path.substr(i, j - i);
        if (part.empty() || part == ".") {
        } else if (part == "..") {
            // A ".." with nothing left to cancel is kept in a relative path ("../x" stays so) but
            // dropped in an absolute one, since "/.." is "/".
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!abs)
                parts.push_back(part);
        } else {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string out;
    for (const auto& part : parts) {
        out.push_back('/');
        out.append(part);
    }
    if (!abs && !out.empty()) out.erase(0, 1);
    if (abs && out.empty()) out.push_back('/');
    if (out.empty()) out.push_back('.');
    return out;
}

namespace {

// The non-empty components of a path.
std::deque<std::string> componentsOf(const std::string& path) {
    std::deque<std::string> out;
    size_t i = 0;
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        if (j > i) out.push_back(path.substr(i, j - i));
        i = j + 1;
    }
    return out;
}

std::string parentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// As the kernel's limit on links followed in one lookup.
constexpr int kMaxLinks = 40;

}  // namespace

std::string absolutePath(const std::string& path, const std::string& cwd) {
    if (!path.empty() && path[0] == '/') return normalisePath(path);
    return normalisePath(cwd + "/" + path);
}

// Works through a queue of components, with current holding the part already resolved. The root
// must have no trailing slash unless it is "/", or isUnder rejects every path below it.
std::optional<std::string> resolveWithin(const std::string& root, const std::string& path, bool followLast) {
    if (!isUnder(path, root)) return std::nullopt;
    std::deque<std::string> todo = componentsOf(path.substr(root.size()));
    std::string current = root;
    int links = 0;
    while (!todo.empty()) {
        std::string part = todo.front();
        todo.pop_front();
        if (part == ".") continue;
        // Applied to the resolved directory, so a ".." after a link leads to the parent of the
        // link's target; cleaning the path lexically first would lose that.
        if (part == "..") {
            current = parentOf(current);
            if (!isUnder(current, root)) return std::nullopt;
            continue;
        }
        std::string next = current == "/" ? "/" + part : current + "/" + part;
        struct stat st {};
        // A component that doesn't exist fails lstat and is appended as it stands, so the path of
        // a file yet to be created resolves too.
        if ((!todo.empty() || followLast) && ::lstat(next.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            // Also ends link loops: the 41st link gives up.
            if (++links > kMaxLinks) return std::nullopt;
            // Some file systems report size 0 for a link, hence the 4096 bytes. readlink adds no
            // terminator, so the text is cut by n.
            std::vector<char> target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1);
            ssize_t n = ::readlink(next.c_str(), target.data(), target.size() - 1);
            if (n < 0) return std::nullopt;
            std::string text(target.data(), static_cast<size_t>(n));
            std::deque<std::string> parts = componentsOf(text);
            if (!text.empty() && text[0] == '/') {
                // An absolute link stays in the tree only by naming it whole.
                std::string whole = normalisePath(text);
                if (!isUnder(whole, root)) return std::nullopt;
                current = root;
                parts = componentsOf(whole.substr(root.size()));
            }
            // The target's components go ahead of the rest. With a link "a" to "c/d" in /r, /r/a/f
            // continues as c, d, f from /r.
            todo.insert(todo.begin(), parts.begin(), parts.end());
            continue;
        }
        current = next;
    }
    return current;
}

bool isUnder(const std::string& path, const std::string& base) {
    if (path.compare(0, base.size(), base) != 0) return false;
    // The character after the prefix must be a slash, so "/ab" isn't under "/a". Base "/" already
    // ends in one and needs its own case.
    return path.size() == base.size() || path[base.size()] == '/' || base == "/";
}

}  // namespace emu
