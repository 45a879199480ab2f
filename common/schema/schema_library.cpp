// libboardschema.so.0: one validating parse with xerces-c, behind one C
// function so the programs can load it when they first need it.
#include <cstring>
#include <memory>
#include <mutex>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLGrammarPool.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/validators/common/Grammar.hpp>

#include "common/schema_library.h"
#include "parser_error_handler.h"

namespace {

// Constant-initialised, with nothing to tear down: the programs close and
// reopen this library, and a mutex made with new would be left behind at
// each close.
constinit std::mutex checkMutex;

// xerces-c is started once, at the first check or by board_schema_start,
// and stopped when the library is unloaded: its start (transcoders, the
// built-in datatypes with their patterns' character ranges) costs more than
// a check, and each check made it anew.
struct XercesSession {
    bool started = false;
    XercesSession() {
        try {
            xercesc::XMLPlatformUtils::Initialize();
            started = true;
        } catch (...) {
        }
    }
    ~XercesSession() {
        if (started) xercesc::XMLPlatformUtils::Terminate();
    }
};

XercesSession* session = nullptr;  // under checkMutex

bool startedLocked() {
    if (!session) session = new XercesSession;
    if (session->started) return true;
    delete session;
    session = nullptr;
    return false;
}

__attribute__((destructor)) void stopXerces() {
    std::lock_guard<std::mutex> lock(checkMutex);
    delete session;
    session = nullptr;
}

int validate(const char* schemaFile, const char* document, std::size_t size) {
    ParserErrorHandler handler;
    xercesc::SecurityManager limits;  // bounds entity expansion
    auto parser = std::make_unique<xercesc::XercesDOMParser>();
    parser->setErrorHandler(&handler);
    parser->setValidationScheme(xercesc::XercesDOMParser::Val_Always);
    parser->setDoNamespaces(true);

    xercesc::TranscodeFromStr schemaName(reinterpret_cast<const XMLByte*>(schemaFile), std::strlen(schemaFile),
                                         "UTF-8");
    // Cached in this parser only (it goes with the parser): the parse below
    // must use this grammar and load nothing the document names itself.
    xercesc::Grammar* grammar = nullptr;
    try {
        grammar = parser->loadGrammar(schemaName.str(), xercesc::Grammar::SchemaGrammarType, true);
    } catch (...) {
        grammar = nullptr;
    }
    if (!grammar || parser->getErrorCount() != 0) return common::kSchemaUnavailable;

    parser->useCachedGrammarInParse(true);
    parser->setLoadSchema(false);
    parser->setDoSchema(true);
    parser->setValidationConstraintFatal(true);
    parser->setExternalNoNamespaceSchemaLocation(schemaName.str());
    parser->setLoadExternalDTD(false);
    parser->setDisableDefaultEntityResolution(true);
    parser->setSecurityManager(&limits);

    xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(document), static_cast<XMLSize_t>(size),
                                      "settings-document");
    try {
        parser->parse(source);
    } catch (...) {
        return common::kSchemaInvalid;
    }
    return parser->getErrorCount() == 0 ? common::kSchemaValid : common::kSchemaInvalid;
}

}  // namespace

// Checks in one process never overlap (xerces-c's global state).
extern "C" __attribute__((visibility("default"))) int board_schema_check(const char* schemaFile,
                                                                          const char* document, std::size_t size) {
    if (!schemaFile || (!document && size != 0)) return common::kSchemaUnavailable;
    std::lock_guard<std::mutex> lock(checkMutex);
    if (!startedLocked()) return common::kSchemaNotStarted;
    try {
        return validate(schemaFile, document ? document : "", size);
    } catch (...) {
        return common::kSchemaUnavailable;
    }
}

// Starts xerces-c and loads a small schema, so the built-in datatypes are
// made before the first check needs them (the programs call it on the
// thread that loads the library).
extern "C" __attribute__((visibility("default"))) int board_schema_start() {
    static constexpr char kWarmSchema[] =
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
        "<xs:element name=\"R\"><xs:complexType><xs:attribute name=\"A\" type=\"xs:int\"/>"
        "</xs:complexType></xs:element></xs:schema>";
    std::lock_guard<std::mutex> lock(checkMutex);
    if (!startedLocked()) return common::kSchemaNotStarted;
    try {
        ParserErrorHandler handler;
        xercesc::XercesDOMParser parser;
        parser.setErrorHandler(&handler);
        parser.setDoNamespaces(true);
        xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(kWarmSchema), sizeof kWarmSchema - 1,
                                          "warm-up-schema");
        parser.loadGrammar(source, xercesc::Grammar::SchemaGrammarType, false);
    } catch (...) {
        return common::kSchemaUnavailable;
    }
    return common::kSchemaValid;
}
