// The library's settings files: "config.xml" (log settings, stored GPIO and
// watchdog settings) and "modelConfig.xml" (the mixed back-end's routing).
//
// Both lie in "/usr/lib/Brivanta" when that exists, else in the folder the
// process loaded libboardio from; a missing file is created as an empty
// document. The store reads and rewrites the children of one first-level
// element of either file:
//
//   <Config>
//       <WDT>
//           <Switch>1</Switch> ...
//
// A file name of exactly "modelConfig.xml" names that file; any other name
// reaches "config.xml". Nothing is cached between calls but the two paths,
// and the store takes no lock of its own.
#pragma once

#include <map>
#include <set>
#include <string>

namespace boardio {

// Element name -> value text. Readers fill the values of the names asked
// for; writers give the values to store. An empty name is skipped.
using ConfigItems = std::map<std::string, std::string>;

inline constexpr const char* kConfigFileName = "config.xml";
inline constexpr const char* kModelConfigFileName = "modelConfig.xml";
inline constexpr size_t kConfigPathMax = 4096;
// The longest value a setting may be given.
inline constexpr size_t kMaxSettingValueSize = 4096;
// What a new settings file holds (40 bytes, no final newline).
inline constexpr const char* kEmptyConfigDocument = "<?xml version=\"1.0\"?>\n<Config>\n</Config>";

// --- locating and creating the files ---
// Fills path (kConfigPathMax + 1 bytes) with the file's path in the
// settings folder and creates the file when it cannot be opened.
void GenerateConfigFilePath(char* path, const char* fileName);
// The file opens for reading and writing.
bool IsFileExist(const char* path);
// Writes the empty document (replacing the file as one step). A new
// config.xml is open to its owner alone: it holds the setup password.
void GenerateNewFile(const char* path);
// The distinct non-empty path names mapped into the process.
void read_proc_mmaps(std::set<std::string>& paths);
// Splits one line of /proc/self/maps at blanks and tabs.
void maps_split_line(const std::string& line, std::string& addressRange, std::string& permissions, std::string& offset,
                     std::string& device, std::string& inode, std::string& path);
// The path the store uses for this file name (computed on first use).
std::string ConfigFilePathFor(const char* fileName);
// Forgets the computed paths. Tests only.
void ResetConfigPathsForTesting();

// --- the store ---
bool GetSettingFromConfigDoc(const char* tagName, ConfigItems* items, const char* fileName);
bool UpdateConfig1stLvNode(const char* tagName, ConfigItems* items, const char* fileName);
bool GetDataByTagName(const char* tagName, ConfigItems* outData, const char* fileName);
bool SetDataByTagName(const char* tagName, ConfigItems* inData, const char* fileName);
// The direct children of <Config> in config.xml; true when the file parsed.
bool GetLogConfig(ConfigItems* items);

// --- typed accessors: 1 read/stored, 0 not found/failed, -1 no output ---
// Per output: the stored number, or -1 when not set. storeDisable is 1 for
// "Y", else -1. Outputs stay untouched when nothing was found.
int ConfigGetGpioData(int* switchOn, int* directions, int* levels, int* storeDisable);
// Negative arguments leave their element as it is.
int ConfigSetGpioData(int switchOn, int directions, int levels);
int ConfigGetWdtData(int* switchOn, int* delayTime, int* resetTime, int* clearTime);
int ConfigSetWdtData(int switchOn, int delayTime, int resetTime, int clearTime);

// --- by element name; fileName null means "config.xml" ---
// The setter gives -1, leaving the file as it is, for a tag or (non-empty)
// name that is not an XML element name and for a value holding a NUL or
// longer than kMaxSettingValueSize.
int ConfigGetDataByTagName(const char* tagName, int count, const std::string* names, std::string* values,
                           const char* fileName);
int ConfigSetDataByTagName(const char* tagName, int count, const std::string* names, const std::string* values,
                           const char* fileName);

}  // namespace boardio
