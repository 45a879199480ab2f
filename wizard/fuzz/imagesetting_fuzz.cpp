// pairingtool's saved topology list under arbitrary contents: the input is
// written as "ImageSetting.xml" in the user's data folder on an emulated
// board, beside two pictures and a file of another kind, with the schema
// where the program finds it; a fresh store then reads it as the program
// does (schema check, then the reader). What the check decided must be what
// happened: a valid list is read whole and, written back by the store,
// passes the check and reads back the same; an invalid one is moved aside
// whole and the list rebuilt from the topology pictures (the one named by
// its time). No picture ever goes and no tool runs. The reader alone then
// reads the bytes once more: whatever it accepts it reads whole, and that
// survives its own write.
#include <sys/stat.h>

#include <QXmlStreamReader>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "XMLReadWriteController.h"
#include "fuzz_target.h"
#include "qt_harness.h"

namespace {

using data::XMLReadWriteController;
using XMLFileType::SAVED_TOPOLOGY;

// A store of the harness's own for each step (the program's is Inst()).
struct Store : XMLReadWriteController {};

struct Folder {
    const emu::Board& board = qtfuzz::harnessBoard();
    std::string path = board.root() + "/home/op/.local/share/Tesk Korv Suite Configuration Tool";
    std::string list = path + "/ImageSetting.xml";
    std::vector<std::string> pictures{path + "/QELD_TOPOLOGY_2026-01-02_03-04-05.png", path + "/saved one.png",
                                      path + "/QELD_TOPOLOGY_1.png"};
    std::string other = path + "/notes.txt";

    Folder() {
        const auto schema = board.map(XMLReadWriteController::schemaPath().toStdString());
        if (!schema) qtfuzz::unusable("the schema's place is not on the board");
        std::filesystem::create_directories(std::filesystem::path(*schema).parent_path());
        std::filesystem::copy_file(WIZARD_SCHEMA, *schema, std::filesystem::copy_options::overwrite_existing);
        XMLReadWriteController::setFolders(QString::fromStdString(path), {});
    }
    static Folder& instance() {
        static Folder* f = new Folder;  // kept to the end of the process
        return *f;
    }
};

// The lists moved aside, removed after each input.
std::vector<std::string> setAside(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().rfind("ImageSetting.xml.invalid-", 0) == 0) found.push_back(e.path());
    return found;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The rows the bytes hold: "ImageSetting" elements right under an
// "ImageList" root, counted by a reader of the harness's own.
qsizetype rowsIn(const QByteArray& bytes) {
    QXmlStreamReader xml(bytes);
    xml.setNamespaceProcessing(false);  // as the store's DOM reads it
    qsizetype rows = 0;
    int depth = 0;
    bool listRoot = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 1) listRoot = xml.name() == QLatin1String("ImageList");
            if (depth == 2 && listRoot && xml.name() == QLatin1String("ImageSetting")) ++rows;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return rows;
}

bool same(const QList<ImageData>& a, const QList<ImageData>& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].path != b[i].path || a[i].modifiedDate != b[i].modifiedDate) return false;
    return true;
}

// The store's own write of a list it read, and the read of what it wrote.
void checkRewrite(const QList<ImageData>& read) {
    Store writer;
    writer.setImagedatalist(read);
    if (!writer.writeXML(SAVED_TOPOLOGY)) __builtin_trap();
    Store again;
    if (!again.IsSchemaValid(SAVED_TOPOLOGY) || !again.readXML(SAVED_TOPOLOGY)) __builtin_trap();
    if (!same(again.getImagedatalist(), read)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Folder& f = Folder::instance();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    f.board.clearToolCalls();
    f.board.writeFile(f.list, bytes.toStdString(), 0600);
    for (const auto& picture : f.pictures) f.board.writeFile(picture, "png");
    f.board.writeFile(f.other, "notes");

    const common::SchemaVerdict verdict = Store().schemaVerdict(SAVED_TOPOLOGY, bytes);
    Store store;
    store.setImagedatalist({ImageData{"before.png", f.path + "/before.png", "2026-01-02_03-04-05"}});
    const bool read = store.readXML(SAVED_TOPOLOGY);
    if (!f.board.toolCalls().empty()) __builtin_trap();
    for (const auto& picture : f.pictures)
        if (!exists(picture)) __builtin_trap();
    if (!exists(f.other)) __builtin_trap();
    const auto aside = setAside(f.path);
    switch (verdict) {
        case common::SchemaVerdict::Valid:
            if (!aside.empty()) __builtin_trap();
            if (read) {
                if (store.getImagedatalist().size() != rowsIn(bytes)) __builtin_trap();
                checkRewrite(store.getImagedatalist());
            }
            break;
        case common::SchemaVerdict::Invalid:
        {
            if (!read || aside.size() != 1 || f.board.readFile(aside[0]) != bytes.toStdString()) __builtin_trap();
            // Rebuilt from what lies in the folder: each picture once (a row
            // of the invalid list keeps its name), nothing else.
            std::set<std::string> rebuilt;
            for (const ImageData& row : store.getImagedatalist())
                if (!rebuilt.insert(row.path).second) __builtin_trap();
            if (rebuilt != std::set<std::string>(f.pictures.begin(), f.pictures.end())) __builtin_trap();
            checkRewrite(store.getImagedatalist());
            break;
        }
        case common::SchemaVerdict::Unavailable:
            if (read || !aside.empty() || f.board.readFile(f.list) != bytes.toStdString()) __builtin_trap();
            break;
    }
    for (const auto& a : aside) std::filesystem::remove(a);

    // The reader alone: whatever it accepts survives its own write.
    Store reader;
    if (reader.parseXMLFile(bytes)) {
        if (reader.getImagedatalist().size() != rowsIn(bytes)) __builtin_trap();
        Store back;
        if (!back.parseXMLFile(reader.document()) || !same(back.getImagedatalist(), reader.getImagedatalist()))
            __builtin_trap();
    }
    f.board.remove(f.list);
    return 0;
}
