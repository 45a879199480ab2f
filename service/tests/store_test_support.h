// Test support for the settings store: a board with the Qt programs'
// folder, the schemas and default copies from the source tree, and the
// store's log lines caught.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "XMLReadWriteControllerbase.h"
#include "board_fixture.h"
#include "caught_messages.h"

namespace storetest {

using Type = XMLFileType::XML_FILE_TYPE;

// A store of the test's own (the process's one lives in Inst()). It counts
// the documents it puts on disk, by host path, and fails each with
// `failWith` (an errno) when that is set, leaving the file as it was.
struct Store : dataB::XMLReadWriteControllerbase {
    std::map<std::string, int> puts;
    int failWith = 0;
    int putsOf(Type type) const;

protected:
    int putDocument(const QString& path, const QByteArray& document) override;
};

using Message = qttest::Message;

class StoreTest : public emu::testing::BoardTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Host paths.
    static std::string workingPath(Type type);
    static std::string schemaPath(Type type);
    static std::string defaultPath(Type type);

    void writeWorking(Type type, const std::string& text, mode_t mode = 0644) const;
    std::optional<std::string> working(Type type) const;
    mode_t workingMode(Type type) const;
    void removeSchema(Type type) const;
    void writeDefault(Type type, const std::string& text) const;
    void removeDefault(Type type) const;
    std::string defaultText(Type type) const;
    // "shutdown -r +1" calls so far.
    int reboots() const;
    // The file's text against its schema from the source tree.
    bool passesSchema(Type type, const std::string& text) const;

    static std::vector<Message> messages() { return qttest::CaughtMessages::all(); }
    static bool logged(QtMsgType type, const std::string& part) { return qttest::CaughtMessages::has(type, part); }
};

}  // namespace storetest
