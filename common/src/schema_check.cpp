#include "common/schema_check.h"

#include <fcntl.h>

#include <QtGlobal>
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

#include "common/parser_error_handler.h"
#include "platform/files.h"
#include "platform/host.h"

namespace common {
namespace {

std::mutex& checkMutex() {
    static auto* m = new std::mutex;
    return *m;
}

// Initialise/Terminate in pairs, also when a check ends by an exception.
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

SchemaVerdict validate(const std::string& schemaFile, const QByteArray& document) {
    ParserErrorHandler handler;
    xercesc::SecurityManager limits;  // bounds entity expansion
    auto parser = std::make_unique<xercesc::XercesDOMParser>();
    parser->setErrorHandler(&handler);
    parser->setValidationScheme(xercesc::XercesDOMParser::Val_Always);
    parser->setDoNamespaces(true);

    xercesc::TranscodeFromStr schemaName(reinterpret_cast<const XMLByte*>(schemaFile.data()), schemaFile.size(),
                                         "UTF-8");
    // Cached in this parser only (it goes with the parser): the parse below
    // must use this grammar and load nothing the document names itself.
    xercesc::Grammar* grammar = nullptr;
    try {
        grammar = parser->loadGrammar(schemaName.str(), xercesc::Grammar::SchemaGrammarType, true);
    } catch (...) {
        grammar = nullptr;
    }
    if (!grammar || parser->getErrorCount() != 0) return SchemaVerdict::Unavailable;

    parser->useCachedGrammarInParse(true);
    parser->setLoadSchema(false);
    parser->setDoSchema(true);
    parser->setValidationConstraintFatal(true);
    parser->setExternalNoNamespaceSchemaLocation(schemaName.str());
    parser->setLoadExternalDTD(false);
    parser->setDisableDefaultEntityResolution(true);
    parser->setSecurityManager(&limits);

    xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(document.constData()),
                                      static_cast<XMLSize_t>(document.size()), "settings-document");
    try {
        parser->parse(source);
    } catch (...) {
        return SchemaVerdict::Invalid;
    }
    return parser->getErrorCount() == 0 ? SchemaVerdict::Valid : SchemaVerdict::Invalid;
}

}  // namespace

bool schemaReadable(const QString& schemaPath) {
    platform::UniqueFd fd(platform::host().open(schemaPath.toStdString(), O_RDONLY | O_CLOEXEC));
    return fd.valid();
}

SchemaVerdict checkAgainstSchema(const QString& schemaPath, const QByteArray& document) {
    if (!schemaReadable(schemaPath)) return SchemaVerdict::Unavailable;
    // xerces-c opens the schema itself: hand it the file the host path stands for.
    const std::string schemaFile = platform::host().resolvePath(schemaPath.toStdString());
    std::lock_guard<std::mutex> lock(checkMutex());
    XercesSession session;
    if (!session.started) {
        qInfo("Error - XMLPlatformUtils failed to initialize");
        return SchemaVerdict::Unavailable;
    }
    return validate(schemaFile, document);
}

}  // namespace common
