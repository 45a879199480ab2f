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
// fileNote() says which file, why and what mends it. A check waits for the
// helper's answer (SchemaHelperProcess::kAnswerTime from its last one); a save
// runs off the window's thread (saveList), and its check waits for a helper
// killed at the idle close to end too. A damaged list is read from its second copy
// when that copy is whole and not older, and put right; otherwise it is kept
// aside and gets its default copy back, followed by a reboot in a minute once
// the restored file passes its check. A damaged or missing advanced-settings
// file is left to the service, which restores it. A write refused (another
// writer holds the lock) is not tried again: the caller shows it undone. Everything but a
// save's check and write runs on the GUI thread; a save works on a copy of the list and
// hands its answer back to that thread.
#pragma once

#include <QByteArray>
#include <QDomElement>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <functional>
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
    // Types 0 and 8 only; the service's files are never written here. On
    // the caller's thread: the window's saves go through saveList.
    bool writeXML(XMLFileType::XML_FILE_TYPE type) override;
    // Saves the list held now (types 0 and 8) off the calling thread: its
    // checks (a helper started for them, on a busy board seconds) and its
    // write run on the store's save thread, one save at a time, in the order
    // asked; the caller's thread goes on meanwhile. `done` runs later on the
    // caller's thread (its event loop), with whether the list was written.
    // A save asked while another of the list waits to start replaces it
    // (and its `done`). Refused: the list held goes back to what the file
    // holds (read at the start or last written), saves of it still waiting
    // are dropped (they held the refused change), and whyNotSaved() says why.
    void saveList(XMLFileType::XML_FILE_TYPE type, std::function<void(bool written)> done);
    // A save runs, or waits, or its answer is not taken yet.
    bool savesPending() const;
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
    // What Advanced.settings.xml holds now, read again (the value above is
    // left as it is): 1 or 0, -1 when it cannot be read. The service writes it.
    int readPlayerFailOverValue();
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

    // --- the two lists (written by saveList, off the caller's thread, or by
    // writeXML(0) / writeXML(8) on it)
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
    // writeXML's work on the lists given, touching no other member (the
    // refusal's words go to lastRefusal_, the running thread's own): a save
    // runs it on its own thread.
    bool writeType(XMLFileType::XML_FILE_TYPE type, const QList<appMonitor::WDTApplicationData>& apps,
                   const QList<ServerMonitorStruct>& servers);
    bool writeWDTApplicationXML(XMLFileType::XML_FILE_TYPE type);
    bool writeServerMonitorXML(XMLFileType::XML_FILE_TYPE type);
    bool writeApplications(XMLFileType::XML_FILE_TYPE type, const QList<appMonitor::WDTApplicationData>& apps);
    bool writeServers(XMLFileType::XML_FILE_TYPE type, const QList<ServerMonitorStruct>& servers);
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
    // The words of the last refusal of the write running on this thread: a
    // save's thread and the caller's of writeXML each have their own.
    static inline thread_local QString lastRefusal_;
    // What whyNotSaved() says: set on the GUI thread as a save's answer comes.
    QString refusal_;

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

    // The saves (saveList): what each list's file holds (the list held
    // before the first change of a save), one save of a list running and
    // the latest asked waiting behind it.
    struct Save {
        QList<appMonitor::WDTApplicationData> apps;
        QList<ServerMonitorStruct> servers;
        std::function<void(bool)> done;
    };
    struct SaveLine {
        bool running = false;
        std::optional<Save> waiting;
    };
    QList<appMonitor::WDTApplicationData> appListFiled_;
    QList<ServerMonitorStruct> serverListFiled_;
    QMap<int, SaveLine> saves_;
    void startSave(XMLFileType::XML_FILE_TYPE type, Save save);
    void saveAnswered(XMLFileType::XML_FILE_TYPE type, const Save& save, bool written, const QString& why);
    // Declared last: destroyed first, so a save running ends before the rest.
    QObject answers_;         // the GUI thread's end of a save's answer
    QThreadPool saveThread_;  // one thread, ended when idle
};

}  // namespace data
