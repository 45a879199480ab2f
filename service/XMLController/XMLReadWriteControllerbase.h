// The service's settings store: the one object of the service that knows
// where its settings files lie. It checks a file against its schema before
// it trusts it, reads it into the record below, writes it anew from the
// record, and repairs a damaged file (default copy back, or the file
// removed) with a reboot a minute later.
//
// Used from the main thread and the WMI worker: one mutex is held around
// every file operation, check and list accessor; the integer accessors are
// plain reads and writes.
#pragma once

#include <sys/types.h>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "common/edid_detail.h"
#include "common/ixml_read_write_controller.h"
#include "common/paired_info.h"
#include "common/settings_file.h"
#include "common/xml_file_type.h"

namespace dataB {

// A change of the advanced settings: the fields its user changed, nothing
// else. It is applied to the file as it stands, so the file's other fields
// (one this build does not know) stay as they are, and nothing this process
// holds in memory alone (the watchdog switched off for a stop or a restart)
// reaches it.
struct AdvancedChange {
    std::optional<int> showAtStart;
    std::optional<int> watchdogEnabled;
    std::optional<int> watchdogTimeout;
    std::optional<int> failoverOn;
    std::optional<QString> applicationPath;

    bool empty() const {
        return !showAtStart && !watchdogEnabled && !watchdogTimeout && !failoverOn && !applicationPath;
    }
    // `later`'s fields over these.
    void add(const AdvancedChange& later);
};

class XMLReadWriteControllerbase : public QObject, public iXMLReadWriteController {
public:
    // Made on the first call, from any thread; lives until the process ends.
    static XMLReadWriteControllerbase* Inst();
    ~XMLReadWriteControllerbase() override;

    // --- iXMLReadWriteController
    bool readXML(XMLFileType::XML_FILE_TYPE type) override;
    bool writeXML(XMLFileType::XML_FILE_TYPE type) override;
    // The four advanced-settings integers in a row: show at start, watchdog
    // enabled, watchdog timeout (s), failover switched on.
    int* getAdvanceSetting() override;
    int getPltDependencySetting() override;
    void setAdvanceSetting(int enable, int timeout) override;
    void setPltDependencySetting(int value) override;
    void setDrvDependencySetting(int value) override;
    void setAppPath(const QString& path) override;
    QString getAppPath() const override;
    bool writeWDTAdvancedSettingXML(XMLFileType::XML_FILE_TYPE type) override;
    bool writeWDTDependencySettingXML(XMLFileType::XML_FILE_TYPE type) override;
    bool convertStringToBool(const QString& text) override;
    bool parseWDTAdvancedSetting(QDomElement root, XMLFileType::XML_FILE_TYPE type) override;
    bool parseWDTPltDependencySetting(QDomElement root, XMLFileType::XML_FILE_TYPE type) override;
    const QString getXMLFileName(XMLFileType::XML_FILE_TYPE type) override;
    bool parseXMLFile(XMLFileType::XML_FILE_TYPE type) override;

    // --- the record (memory only until writeXML of the type that keeps it)
    // The advanced-settings setters (setShowStartup, setAdvanceSetting,
    // setAppPath, setPlayerFailOverValue) are a change: the next writeXML of
    // the file applies the fields they set, and only those, to the file as
    // it stands. What is put through getAdvanceSetting()'s pointer stays in
    // memory.
    void setShowStartup(int value);
    void setPlayerFailOverValue(int value);
    // The failover switch alone into the record and the file.
    bool writePlayerFailOverValue(int value);
    int getPlayerFailOverValue() const;
    int getDrvDependencySetting();
    void setPlayerFailoverSetting(int value);
    int getPlayerFailoverSetting();
    void setHardwareLEDSupportSetting(int value);
    int getHardwareLEDSupportSetting();
    void setServerMonitorCapable(int value);
    int getServerMonitorCapable();
    void setAdvancedSettingCapable(int value);
    int getAdvancedSettingCapable();
    void setAlwaysWdtCapable(int value);
    int getAlwaysWdtCapable();
    void setKybCurrentConfigurationState(int value);
    int getKybCurrentConfigurationState();
    void setKybDisplayState(int value);
    int getKybCurrentDisplayState();
    void setConfigToolStatus(int value);
    int getConfigToolStatus() const;
    QStringList getPlayerFailoverCapableList() const;
    QList<st_edidDetail> getEdidMap();  // the list read, not the one to write
    void setEDIDInfo(const QList<st_edidDetail>& list);
    QList<PairedInfoStruct> getConfiguredPairedInfoSaved();
    void setConfiguredKYBKeysInfoList(const QList<PairedInfoStruct>& list);

    // --- writes asked for by the links' actions (see settings_write_pass.h)
    // Told the result of the write that stored the caller's change.
    using WriteDone = std::function<void(bool written)>;
    // writeXML(type) at once; inside a pass on this thread, the file is
    // marked and written once at the pass's end (the device state, the pair
    // table and the advanced settings; any other file at once). False only
    // when a write made at once failed; `done` is told in either case.
    bool requestWrite(XMLFileType::XML_FILE_TYPE type, WriteDone done = {});
    // writePlayerFailOverValue(value) likewise: the record takes the value
    // at once, the file keeps its other values.
    bool requestFailOverValue(int value, WriteDone done = {});
    // `done` is told the result of the file's marked write; with none
    // marked (nothing of the caller's is waiting) it is told true at once.
    void whenWritten(XMLFileType::XML_FILE_TYPE type, WriteDone done);
    // The pass's end: each marked file written once, each waiting caller told.
    void writeRequested();

    // The service alone writes the advanced settings (panelapp sends its
    // changes over the loopback link): a write that is not taken is told to
    // its callers, the record's changed fields go back to what the file
    // holds, and nothing is kept to be tried later.
    //
    // Beside each of the desktop program's lists and entry templates, lays
    // out its lock file, and for a list its second copy, owned like the
    // file; removes what an earlier build kept beside the advanced settings
    // (its lock file and second copy: the file is no longer rewritten in
    // place). Done at each read and repair of the advanced settings.
    void layOutSharedFiles();

    // --- files
    bool IsSchemaValid(XMLFileType::XML_FILE_TYPE type);
    bool fileExist(XMLFileType::XML_FILE_TYPE type);
    // Puts a damaged file right: the default copy back (types 1 and 6, only
    // a copy that passes its schema) or the file removed (3, 4 and 7). True
    // when that left a valid state, which is when a restart is worth it.
    bool copyDefaultXmls(XMLFileType::XML_FILE_TYPE type);
    void restartSystem();
    bool DeleteXml(XMLFileType::XML_FILE_TYPE type);
    bool setFilePermissions(const QString& path, mode_t mode);

    // --- per-file readers and writers
    bool parsePlayerFailoverCapability(QDomElement root, XMLFileType::XML_FILE_TYPE type);
    bool parseKybConfigurationStateSetting(QDomElement root, XMLFileType::XML_FILE_TYPE type);
    bool parseEDIDInfoSetting(QDomElement firstDetail, XMLFileType::XML_FILE_TYPE type);
    bool parsepairedInfoSetting(QDomElement firstTag, XMLFileType::XML_FILE_TYPE type);
    bool writeKybDisplaySettingXML(XMLFileType::XML_FILE_TYPE type);
    bool writeEDIDInfo(XMLFileType::XML_FILE_TYPE type);
    bool writePairedDetailedInXML(XMLFileType::XML_FILE_TYPE type);

protected:
    // One per process through Inst(); reads no file.
    XMLReadWriteControllerbase();

    // The one step that puts a settings document on disk: replaced whole
    // through a synced temporary renamed over it (0644), so a reader finds
    // the old document or the new one. 0 or the errno of the failing step.
    virtual int putDocument(const QString& path, const QByteArray& document);

private:
    enum class Check {
        Valid,
        Damaged,    // to be repaired
        Unchecked,  // no verdict (schema missing or unusable): nothing is touched
    };
    enum Advanced { kShowAtStart = 0, kWatchdogEnabled, kWatchdogTimeout, kFailoverOn, kAdvancedCount };

    QString schemaPath(XMLFileType::XML_FILE_TYPE type) const;
    QString defaultCopyPath(XMLFileType::XML_FILE_TYPE type) const;
    static mode_t fileMode(XMLFileType::XML_FILE_TYPE type);
    Check checkContent(XMLFileType::XML_FILE_TYPE type, const QString& path, const QByteArray& content);
    Check checkFile(XMLFileType::XML_FILE_TYPE type, const QString& path);
    // checkContent as the shared files' reads and rewrites take it.
    common::DocumentCheck documentCheck(XMLFileType::XML_FILE_TYPE type, const QString& path);
    // readXML of the advanced settings: told whole or torn, read from an
    // earlier build's second copy when its file is not whole.
    bool readAdvanced(const QString& path);
    bool parseContent(const QByteArray& content);
    bool parseFile(XMLFileType::XML_FILE_TYPE type, const QString& path, const QByteArray& content);
    void repair(XMLFileType::XML_FILE_TYPE type);
    bool putDefaultCopy(XMLFileType::XML_FILE_TYPE type, const QString& path);
    bool replaceFile(const QString& path, const QByteArray& document);
    // replaceFile for a document its schema accepts; any other is refused.
    bool replaceChecked(XMLFileType::XML_FILE_TYPE type, const QString& path, const QByteArray& document);
    // A file marked for the pass's end, and who waits for its write.
    struct MarkedWrite {
        std::vector<WriteDone> done;
    };
    bool writeFromRecord(XMLFileType::XML_FILE_TYPE type);
    // Under the store's mutex.
    bool applyAdvancedChange(const QString& path, const AdvancedChange& change);
    void applyToRecord(const AdvancedChange& change);
    // The change's fields in the record back to what the file holds.
    void takeBack(const AdvancedChange& change);
    // What the file holds, from its root element.
    void takeInFile(const QDomElement& root);
    static bool coalesced(XMLFileType::XML_FILE_TYPE type);
    bool markWrite(XMLFileType::XML_FILE_TYPE type, WriteDone done);
    // Takes the file's mark off; its callers are to be told `written`.
    std::vector<WriteDone> takeMark(XMLFileType::XML_FILE_TYPE type);
    static void tell(const std::vector<WriteDone>& callers, bool written);
    // readXML of a marked file: the record is ahead of the file.
    bool readMarked(XMLFileType::XML_FILE_TYPE type, bool& result);
    // A read of a file the service alone writes whole from the record
    // (EDID list, device state, pair table) that ended without a verdict:
    // until a read with one (or the file's removal), the record does not
    // hold the file and is not written over it.
    void noteRead(XMLFileType::XML_FILE_TYPE type, bool verdict);

    mutable std::recursive_mutex mutex_;
    std::map<XMLFileType::XML_FILE_TYPE, MarkedWrite> marked_;
    AdvancedChange pending_;  // set and not yet written
    std::set<XMLFileType::XML_FILE_TYPE> unread_;

    // The record, advanced settings first (handed out as one block).
    int advanced_[kAdvancedCount] = {};
    // What the advanced settings file holds (last read or written).
    int advancedInFile_[kAdvancedCount] = {};
    QString applicationPathInFile_;
    int platformCapable_ = 0;
    int hardwareLedSupport_ = 0;
    int failoverCapability_ = 0;
    int driverPresent_ = 0;
    int configurationState_ = 0;
    int wizardStatus_ = 0;
    int displayState_ = 0;
    int serverMonitorCapability_ = 0;
    int advancedSettingCapability_ = 0;
    QByteArray lastManufactureName_;
    QByteArray lastEdid_;
    QList<st_edidDetail> edidToWrite_;
    QList<st_edidDetail> edidRead_;
    QStringList capableList_;
    QString applicationPath_;
    QList<PairedInfoStruct> pairedList_;
    int alwaysWdtCapability_ = 0;
};

}  // namespace dataB
