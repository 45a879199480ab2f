// The application list: "ArrayOfWdtApplication" of "WdtApplication"
// entries, each built from the entry template; values are element texts.
#include <QDomDocument>

#include "XMLReadWriteController.h"
#include "common/xml_values.h"
#include "list_file_writer.h"

namespace data {
namespace {

// QDomElement is a handle to a shared node, so the change lands in the document the element
// belongs to. Every child goes first, nested elements included; without that the new text would be
// appended to the old, 30 and 60 reading back as 3060.
void replaceText(QDomElement& element, const QString& text) {
    while (!element.firstChild().isNull()) element.removeChild(element.firstChild());
    element.appendChild(element.ownerDocument().createTextNode(text));
}

}  // namespace

// The comparison is exact, with no trimming or case folding: "True", "1" and an empty text all
// read as false, not as an error.
bool XMLReadWriteController::convertStringToBool(const QString& text) { return text == QLatin1String("true"); }

void XMLReadWriteController::convertBoolToString(QString& out, bool flag) {
    out = flag ? QStringLiteral("true") : QStringLiteral("false");
}

// There is no default branch, and insertDataInXMLTag relies on that: it passes in the element's
// present text, which then stays for a state outside the four.
void XMLReadWriteController::convertStateToString(APPLICATION_STATE state, QString& out) {
    switch (state) {
    case NOT_RUNNING: out = QStringLiteral("NOT_RUNNING"); break;
    case RUNNING: out = QStringLiteral("RUNNING"); break;
    case NOT_RESPONDING: out = QStringLiteral("NOT_RESPONDING"); break;
    case NOT_MONITORING: out = QStringLiteral("NOT_MONITORING"); break;
    }
}

void XMLReadWriteController::convertStringToState(APPLICATION_STATE& state, const QString& text) {
    if (text == QLatin1String("NOT_RUNNING"))
        state = NOT_RUNNING;
    else if (text == QLatin1String("RUNNING"))
        state = RUNNING;
    else if (text == QLatin1String("NOT_RESPONDING"))
        state = NOT_RESPONDING;
    else if (text == QLatin1String("NOT_MONITORING"))
        state = NOT_MONITORING;
}

// The held list is emptied before anything is read, so a false result also means an empty list.
// Reading stops at the first sibling element with another tag: of WdtApplication, Other,
// WdtApplication only the first entry is taken.
bool XMLReadWriteController::parseWDTApplicationInfo(QDomElement firstEntry) {
    appList_.clear();
    for (QDomElement entry = firstEntry; !entry.isNull() && entry.tagName() == QLatin1String("WdtApplication");
         entry = entry.nextSiblingElement()) {
        appMonitor::WDTApplicationData record;
        for (QDomElement value = entry.firstChild().toElement(); !value.isNull(); value = value.nextSiblingElement())
            insertDataToAPP(value, record);
        appList_.append(record);
    }
    return !appList_.isEmpty();
}

// Values are matched by tag name, so their order in the entry is free. A missing element leaves
// the record's initial value, a repeated one overwrites the earlier, and an unknown name is
// ignored.
void XMLReadWriteController::insertDataToAPP(const QDomElement& element, appMonitor::WDTApplicationData& record) {
    const QString name = element.tagName();
    const QString text = element.text();
    if (name == QLatin1String("Name")) {
        record.setName(text);
    } else if (name == QLatin1String("Path")) {
        record.setPath(text);
    } else if (name == QLatin1String("TimeOutValue")) {
        record.setTimeOutValue(common::decimalNumber(text));
    } else if (name == QLatin1String("FailureMax")) {
        record.setFailureMax(common::decimalNumber(text));
    } else if (name == QLatin1String("FailureCount")) {
        record.setFailureCount(common::decimalNumber(text));
    } else if (name == QLatin1String("MonitoringEnabled")) {
        record.setMonitoringEnabled(convertStringToBool(text));
    } else if (name == QLatin1String("LedMonitoringEnabled")) {
        record.setLedMonitoringEnabled(convertStringToBool(text));
    } else if (name == QLatin1String("FirstFailureFlag")) {
        record.setFirstFailure(convertStringToBool(text));
    } else if (name == QLatin1String("State")) {
        // Seeded from the record because convertStringToState leaves its argument alone for an
        // unknown text; the state set back is then the one the record already had.
        APPLICATION_STATE state = record.getState();
        convertStringToState(state, text);
        record.setState(state);
    } else if (name == QLatin1String("_previousState")) {
        APPLICATION_STATE state = record.getPreviousState();
        convertStringToState(state, text);
        record.setPreviousState(state);
    }
}

bool XMLReadWriteController::writeWDTApplicationXML(XMLFileType::XML_FILE_TYPE type) {
    return writeApplications(type, appList_);
}

// The records come in as a parameter and appList_ is not touched here, so a caller can pass a copy
// while the held list changes.
bool XMLReadWriteController::writeApplications(XMLFileType::XML_FILE_TYPE type,
                                               const QList<appMonitor::WDTApplicationData>& apps) {
    return writeList(type, apps, [this](QDomElement& entry, const appMonitor::WDTApplicationData& record) {
        writeWDTApplicationDataIntoXML(entry, record);
    });
}

// Only elements already present in the entry are filled and none is added, so a field without an
// element there is not written. Replacing a value's children leaves the value itself in place,
// which keeps the walk to its next sibling valid.
void XMLReadWriteController::writeWDTApplicationDataIntoXML(QDomElement& entry,
                                                            const appMonitor::WDTApplicationData& record) {
    for (QDomElement value = entry.firstChild().toElement(); !value.isNull(); value = value.nextSiblingElement())
        insertDataInXMLTag(value, record);
}

// Counterpart of insertDataToAPP, with the same tag names: a field added to one needs its branch
// in the other, or it would not survive a write and a later read.
void XMLReadWriteController::insertDataInXMLTag(QDomElement& element, const appMonitor::WDTApplicationData& record) {
    const QString name = element.tagName();
    QString text = element.text();  // other elements keep the template's text
    if (name == QLatin1String("Name"))
        text = record.getName();
    else if (name == QLatin1String("Path"))
        text = record.getPath();
    else if (name == QLatin1String("TimeOutValue"))
        text = QString::number(record.getTimeOutValue());
    else if (name == QLatin1String("FailureMax"))
        text = QString::number(record.getFailureMax());
    else if (name == QLatin1String("FailureCount"))
        text = QString::number(record.getFailureCount());
    else if (name == QLatin1String("MonitoringEnabled"))
        convertBoolToString(text, record.getMonitoringEnabled());
    else if (name == QLatin1String("LedMonitoringEnabled"))
        convertBoolToString(text, record.getLedMonitoringEnabled());
    else if (name == QLatin1String("FirstFailureFlag"))
        convertBoolToString(text, record.getFirstFailure());
    else if (name == QLatin1String("State"))
        convertStateToString(record.getState(), text);
    else if (name == QLatin1String("_previousState"))
        convertStateToString(record.getPreviousState(), text);
    else
        return;
    // Reached only for the names above. The early return spares other elements, whose nested
    // children would otherwise be flattened into a single text.
    replaceText(element, text);
}

}  // namespace data
