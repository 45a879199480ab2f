// Writing a list file from its entry template: each record fills a fresh
// copy of the template's root; what the record does not fill keeps the
// template's text. Included by the two list files only.
#pragma once

#include <QDomDocument>

#include "XMLReadWriteController.h"

namespace data {

template <class Record, class Fill>
bool XMLReadWriteController::writeList(XMLFileType::XML_FILE_TYPE type, const QList<Record>& records, Fill fill) {
    const bool applications = type == XMLFileType::WDT_APPLICATION;
    const QString rootName = applications ? QStringLiteral("ArrayOfWdtApplication") : QStringLiteral("ArrayOfServerMonitor");
    const QString entryName = applications ? QStringLiteral("WdtApplication") : QStringLiteral("ServerMonitorElement");
    const ListFiles* files = listFiles(type);
    QDomDocument entryTemplate;
    if (!records.isEmpty()) {
        FileTrouble why;
        auto bytes = readTrusted(type, programPath(files->entryTemplate), &why);
        if (!bytes || !entryTemplate.setContent(*bytes)) {
            qCritical("Error While Reading the File");
            lastRefusal_ = bytes ? QStringLiteral("the entry template %1 could not be read").arg(programPath(files->entryTemplate))
                                 : why.text();
            return false;
        }
    }
    QDomDocument document;
    QDomElement root = document.createElement(rootName);
    document.appendChild(root);
    for (const Record& record : records) {
        QDomElement entry = document.importNode(entryTemplate.documentElement(), true).toElement();
        if (entry.tagName() == entryName) fill(entry, record);
        root.appendChild(entry);
    }
    // The whole list: this program is its only writer, and holds what it
    // read (a type it could not read is not written).
    const QByteArray bytes = document.toByteArray(1);
    return writeDocument(type, programPath(files->list), files->listSchema,
                         [&](const common::SettingsRead&) { return std::optional<QByteArray>(bytes); }, true) == 0;
}

}  // namespace data
