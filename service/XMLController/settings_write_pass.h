// A main-loop pass of the links' actions. Each action may change a settings
// file; under a flood that would be one synced write per datagram. While a
// pass is open on a thread, the stores' requestWrite calls on that thread
// only mark the file, and the outermost pass's end writes each marked file
// once, from the record as it stands then, handing that one result to every
// caller that asked.
#pragma once

namespace dataB {

class XMLReadWriteControllerbase;

class SettingsWritePass {
public:
    SettingsWritePass();
    ~SettingsWritePass();
    SettingsWritePass(const SettingsWritePass&) = delete;
    SettingsWritePass& operator=(const SettingsWritePass&) = delete;

    // True while a pass is open on the calling thread.
    static bool open();
    // A store with a marked file: written when the outermost pass ends.
    static void enlist(XMLReadWriteControllerbase* store);
    // A store going away: no longer written at the end.
    static void forget(XMLReadWriteControllerbase* store);
};

}  // namespace dataB
