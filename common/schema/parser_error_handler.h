// Error handler of the schema checks: it swallows every diagnostic, so a
// validating parse always ends normally and the parser's own error count is
// the verdict.
#pragma once

#include <xercesc/sax/ErrorHandler.hpp>

class ParserErrorHandler : public xercesc::ErrorHandler {
public:
    ~ParserErrorHandler() override = default;
    void warning(const xercesc::SAXParseException& exc) override;
    void error(const xercesc::SAXParseException& exc) override;
    void fatalError(const xercesc::SAXParseException& exc) override;
    void resetErrors() override;
};
