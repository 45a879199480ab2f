#include "parser_error_handler.h"

// The parser counts errors itself; nothing here may throw.
void ParserErrorHandler::warning(const xercesc::SAXParseException&) {}
void ParserErrorHandler::error(const xercesc::SAXParseException&) {}
void ParserErrorHandler::fatalError(const xercesc::SAXParseException&) {}
void ParserErrorHandler::resetErrors() {}
