// The desktop program's view of the settings files: one process-wide store;
// each file is read once, when the store is made, then kept in memory.
//
// It reads the service's files (advanced settings, capability flags, EDID
// records, device state, pair table) and keeps two lists of its own (the
// monitored applications and servers). It writes only the two lists; the
// service's files are read only here (the service alone writes the advanced
// settings: the failover switch and the watchdog block are sent to it).
//
// Each file is checked against its schema (and its seal) before it is
// trusted. A list not read (its owner, its mode, a failed read, a check
// without a verdict) or read but not to be written (its owner's, or its
// template's) takes away only itself: it is never written in the run, and
// fileNote() says which file, why and what mends it. The checks of the start
// share one bound; a save's share 2 s. A damaged list is read from its second copy
// when that copy is whole and not older, and put right; otherwise it is kept
// aside and gets its default copy back, followed by a reboot in a minute once
// the restored file passes its check. A damaged or missing advanced-settings
// file is left to the service, which restores it. A write refused (another
// writer holds the lock) is not tried again: the caller shows it undone. Everything runs on the GUI thread: the store
// has no lock.
#pragma once

#include <QByteArray>
#include <QDomElement>
#include <QList>
#include <QMap>
#include <QString>
#include <chrono>
#include <optional>

#include "WDTApplicationData.h"
#include "common/ixml_read_write_controller.h"
#include "common/paired_info.h"
#include "common/settings_file.h"
#include "common/xml_file_type.h"
#include "server_monitor_struct.h"

namespace data {

class XMLReadWriteController : public iXMLReadWriteController {
public:
    // The one store; the first call reads every file (and may schedule a
    // reboot), so it waits for their checks: the window is made after it.
    static XMLReadWriteController* Inst();
    ~XMLReadWriteController() override;

    // --- iXMLReadWriteController
    bool readXML(XMLFileType::XML_FILE_TYPE type) override;
    // Types 0 and 8 only; the service's files are never written here.
    bool writeXML(XMLFileType::XML_FILE_TYPE type) override;
    // AlwaysShow, EnableWDT, TimeOutValue in a row; callers change entries
    // in place (kept in memory until the next write of the advanced settings).
    int* getAdvanceSetting() override;
    int getPltDependencySetting() override;  // PlatformCapable
    void setAdvanceSetting(int enableWdt, int timeout) override;
    void setPltDependencySetting(int value) override;
    void setDrvDependencySetting(int value) override;
    void setAppPath(const QString& path) override;
    QString getAppPath() const override;
    bool writeWDTAdvancedSettingXML(XMLFileType::XML_FILE_TYPE type) override;
    bool writeWDTDependencySettingXML(XMLFileType::XML_FILE_TYPE type) override;
    bool convertStringToBool(const QString& text) override;  // exactly "true"
    bool parseWDTAdvancedSetting(QDomElement root, XMLFileType::XML_FILE_TYPE type) override;
    bool parseWDTPltDependencySetting(QDomElement root, XMLFileType::XML_FILE_TYPE type) override;
    const QString getXMLFileName(XMLFileType::XML_FILE_TYPE type) override;
    bool parseXMLFile(XMLFileType::XML_FILE_TYPE type) override;

    // The bound of all the checks of the start, and of all of a save's (the
    // window waits meanwhile).
    static constexpr std::chrono::milliseconds kStartCheckBound{20000};
    static constexpr std::chrono::milliseconds kSaveCheckBound{2000};

    // A file not used as it is: `read` false, what it holds is not known (not
    // read); true, it was read but is not written (not savable).
    struct FileTrouble {
        QString file;
        QString cause;  // after the file's name: "has mode 0664: ..."
        QString fix;    // a command or step, without "then start again"
        bool read = false;
        QString text() const;
    };
    // For the operator, of a list (types 0 and 8) not read, or read but not
    // savable: the file, why and what mends it; empty when the list was read
    // and may be saved.
    QString fileNote(XMLFileType::XML_FILE_TYPE type) const;
    // Why the last write this store refused was refused, in the same words.
    QString whyNotSaved() const;

    // --- advanced settings (Advanced.settings.xml)
    void setShowStartup(int alwaysShow);
    int getPlayerFailOverValue() const;  // 1 on, 0 off, -1 before the file was read
    void setPlayerFailOverValue(int value);

    // --- capability flags (Dependency.settings.xml; all 0 when it is missing)
    int getDrvDependencySetting();
    int getPlayerFailoverSettings() const;
    int getIsHardwareLEDSupport() const;
    int getIsServerMonitorSupport() const;
    int getAdvanceSettingSupport() const;
    int getAlwaysWDTEnable() const;

    // --- device state (KybState.settings.xml; -1, -1, 0 until read)
    int getConfigToolState() const;
    int getCurrentState();
    int getDisplayMessage();

    // --- pair table and EDID records
    QList<PairedInfoStruct> getConfiguredPairedInfoSaved();
    QMap<QByteArray, QByteArray> getEdidMap();  // EDID text -> manufacturer name

    // --- the two lists (written only by writeXML(0) / writeXML(8))
    QList<appMonitor::WDTApplicationData> getXMLAppData() const;
    void setXmlAppData(const QList<appMonitor::WDTApplicationData>& list);
    QList<ServerMonitorStruct> getXMLServerData() const;
    void setXmlServerData(const QList<ServerMonitorStruct>& list);

    // --- value texts of the application list
    void convertBoolToString(QString& out, bool flag);
    void convertStateToString(APPLICATION_STATE state, QString& out);   // out untouched outside 0..3
    void convertStringToState(APPLICATION_STATE& state, const QString& text);  // state untouched for other texts

protected:
    // Reads nothing; Inst() reads the files once made.
    XMLReadWriteController();
    // The reads of a start, capability flags first, up to the first check
    // without a verdict (the files after it are left unread and unwritten).
    void readSettingsFiles();

    // --- files and checks
    bool fileExist(XMLFileType::XML_FILE_TYPE type);
    bool IsSchemaValid(XMLFileType::XML_FILE_TYPE type);  // the type's file, the template for 0 and 8
    bool IsApplicationXmlSchemaValid(XMLFileType::XML_FILE_TYPE type);
    bool IsServerXmlSchemaValid(XMLFileType::XML_FILE_TYPE type);
    bool IsXmlSchemaValid(const QString& schemaPath, const QString& xmlPath);
    // Puts the default copies back (types 0, 1, 8). True when every file of
    // the type then passes its check: only then is a reboot worth it.
    bool copyDefaultXmls(XMLFileType::XML_FILE_TYPE type);
    void restartSystem();

    // --- parsers (by element names)
    bool parseEDIDInfoSetting(QDomElement firstDetail);
    bool parseStateSetting(QDomElement root);
    bool parsepairedInfoSetting(QDomElement firstTag);
    bool parseWDTApplicationInfo(QDomElement firstEntry);
    bool parseServerMonitoringXML(QDomElement firstEntry);
    void insertDataToAPP(const QDomElement& element, appMonitor::WDTApplicationData& record);
    void setServerData(const QDomElement& element, ServerMonitorStruct& record);

    // --- writers of the two lists
    bool writeType(XMLFileType::XML_FILE_TYPE type);  // writeXML's work, within a save's bound
    bool writeWDTApplicationXML(XMLFileType::XML_FILE_TYPE type);
    bool writeServerMonitorXML(XMLFileType::XML_FILE_TYPE type);
    void writeWDTApplicationDataIntoXML(QDomElement& entry, const appMonitor::WDTApplicationData& record);
    void writeServerMonitorDataIntoXML(QDomElement& entry, const ServerMonitorStruct& record);
    void insertDataInXMLTag(QDomElement& element, const appMonitor::WDTApplicationData& record);
    void addServerDataTagData(QDomElement& element, const ServerMonitorStruct& record);

    // Per type: no write of it is made in the run. A read without a verdict
    // (the check gave none, or the start stopped before it) is one too; the
    // process's store then never gets so far: its start ends with a box.
    QMap<int, FileTrouble> troubles_;
    bool noVerdict(XMLFileType::XML_FILE_TYPE type);
    bool leaveUnread(XMLFileType::XML_FILE_TYPE type, FileTrouble trouble);
    // The checks' bound now: the start's or a save's; a check outside both
    // gets a save's from now.
    std::chrono::steady_clock::time_point checkDue_{};
    std::chrono::steady_clock::time_point checkDue() const;
    QString lastRefusal_;

private:
    enum class Check {
        Valid,
        Invalid,    // does not match its schema: to be restored (our files) or left alone
        Unchecked,  // no verdict (schema unusable, file unreadable or not to be trusted): left alone
    };
    struct ListFiles {  // a list with its entry template
        const QString& list;
        const QString& listSchema;
        const QString& entryTemplate;
        const QString& templateSchema;
    };

    static const ListFiles* listFiles(XMLFileType::XML_FILE_TYPE type);
    // The mode of a list and its template: the server list may hold a
    // server's user and password, so it is its owner's alone; the
    // application list stays readable.
    static mode_t listFileMode(XMLFileType::XML_FILE_TYPE type);
    static QString programPath(const QString& name);
    static QString configPath(const QString& name);
    std::optional<QByteArray> readTrusted(XMLFileType::XML_FILE_TYPE type, const QString& path,
                                          FileTrouble* why = nullptr);
    static FileTrouble unreadable(const QString& path, int err);
    // The file's owner and mode let it be used (a list of ours too open is
    // narrowed first); otherwise why not, in `why` when given.
    bool trustedForRead(XMLFileType::XML_FILE_TYPE type, const QString& path, FileTrouble* why = nullptr);
    // A list this program's user may read but not write, or nothing.
    static std::optional<FileTrouble> notWritable(const QString& path);
    bool copyTrusted(XMLFileType::XML_FILE_TYPE type, const QString& path);
    common::DocumentCheck documentCheck(const QString& schemaName, const QString& path);
    Check checkBytes(const QString& schemaName, const QString& path, const QByteArray& bytes);
    Check checkFile(XMLFileType::XML_FILE_TYPE type, const QString& schemaName, const QString& path,
                    QByteArray* bytes = nullptr, FileTrouble* why = nullptr);
    bool readServiceFile(XMLFileType::XML_FILE_TYPE type);
    bool readAdvancedSettings();
    bool readList(XMLFileType::XML_FILE_TYPE type);
    // A list or the advanced settings about to be replaced by its default
    // is kept first (common::keepDamaged); nothing is restored when it
    // cannot be.
    bool restoreAndReboot(XMLFileType::XML_FILE_TYPE type);
    bool putDefault(XMLFileType::XML_FILE_TYPE type, const QString& name, const QString& schemaName, mode_t mode);
    bool parseContent(const QByteArray& content);
    // Rewrites `path` under its locks with the document `change` makes of
    // what it holds (common::rewriteSettings). 0, or the errno.
    int writeDocument(XMLFileType::XML_FILE_TYPE type, const QString& path, const QString& schemaName,
                      const common::DocumentChange& change, bool mayCreate);
    template <class Record, class Fill>
    bool writeList(XMLFileType::XML_FILE_TYPE type, const QList<Record>& records, Fill fill);

    QList<appMonitor::WDTApplicationData> appList_;
    int advanced_[3] = {0, 0, 0};  // AlwaysShow, EnableWDT, TimeOutValue: handed out as one block
    int driverPresent_ = 0;
    int platformCapable_ = 0;
    int playerFailOverValue_ = -1;
    int playerFailoverCapability_ = 0;
    int hardwareLedSupport_ = 0;
    int serverMonitorCapability_ = 0;
    int advancedSettingCapability_ = 0;
    int alwaysWdt_ = 0;
    int currentState_ = -1;
    int displayState_ = -1;
    int configToolState_ = 0;
    QByteArray manufactureName_;  // of the EDID record being read
    QByteArray edid_;
    QList<ServerMonitorStruct> serverList_;
    QMap<QByteArray, QByteArray> edidMap_;
    QList<PairedInfoStruct> pairedList_;
    QString applicationPath_;
};

}  // namespace data
