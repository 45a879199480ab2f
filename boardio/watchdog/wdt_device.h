// The kernel watchdog device interface, for both watchdog back-ends. Results
// follow the system calls: 0 or a descriptor on success, -1 with errno set.
#pragma once

#include <cstddef>

namespace boardio {

inline constexpr const char* ec_it5125_identity = "IT5125 WDT";
inline constexpr const char* nct_wdt_identity = "NUVOTON Watchdog";

// Opens "/dev/<name>" read-write for the watchdog whose "identity" is
// `identity` (the last one in name order when several match). Opening
// starts the watchdog. ENODEV when none matches.
int GetWDTDeviceFd(const char* identity);

// Writes that watchdog's class directory ("/sys/class/watchdog/<name>")
// into path (bounded by size); its length, or -1.
int GetWDTDeviceSysNode(const char* identity, char* path, size_t size);

int SetWDTTimeout(int fd, int seconds);
int SetWDTKeepAlive(int fd);
// Writes the magic character, so the close that follows stops the watchdog.
int DisableWDT(int fd);
void CloseWDT(int fd);

// Closes the device on every way out; a plain close leaves it running.
class WdtDevice {
public:
    explicit WdtDevice(int fd) : fd_(fd) {}
    ~WdtDevice() { CloseWDT(fd_); }
    WdtDevice(const WdtDevice&) = delete;
    WdtDevice& operator=(const WdtDevice&) = delete;
    int fd() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

}  // namespace boardio
