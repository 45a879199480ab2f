/* libwdtctl: the platform's hardware watchdog driver device "/dev/tavriwdt".
 *
 * Expected use: OpenWdtDevice once; for each piece of work AcquireWdt, the
 * requests with the key it handed out, ReleaseWdt; CloseWdtDevice at the end.
 * Every request returns false without touching the device while the device
 * is not open. Driver errors are printed with showError. Not thread-safe:
 * the caller makes the calls one at a time. */
#ifndef TAVRI_WDT_LIB_H
#define TAVRI_WDT_LIB_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define WDTCTL_API __attribute__((visibility("default")))

/* Driver error codes of the request records. */
typedef enum WdtDriverError {
    WDT_ERROR_INVALID_KEY = 1,
    WDT_ERROR_INVALID_TIMEOUT = 2,
    WDT_ERROR_HARDWARE_LOCKED = 3,
    WDT_ERROR_ALREADY_ACQUIRED = 4,
    WDT_ERROR_NOT_ACQUIRED = 5
} WdtDriverError;

/* The library's descriptor of the device; 0 while not open. The library
 * uses its own, never a program's global of the same name; a program linked
 * with a copy of it (executables usually are) sees only its value at load
 * time. */
extern WDTCTL_API int g_deviceHandle;

/* Opens the device read-write and close-on-exec; a descriptor held from an
 * earlier open is closed once the new one is open. */
WDTCTL_API bool OpenWdtDevice(void);
WDTCTL_API bool CloseWdtDevice(void);
/* On success the driver's new key is stored through key. A null key or
 * running pointer gives false without a request. */
WDTCTL_API bool AcquireWdt(uint64_t* key);
WDTCTL_API bool ReleaseWdt(uint64_t key);
WDTCTL_API bool ReloadAndStartWdt(uint64_t key, uint16_t timeoutSeconds);
WDTCTL_API bool StopWdt(uint64_t key);
/* On success *running is true when the watchdog's timer runs. */
WDTCTL_API bool GetWdtStatus(uint64_t key, bool* running);
WDTCTL_API bool StartWdtOnNextOSBoot(uint64_t key, uint16_t timeoutSeconds);
WDTCTL_API void showError(unsigned int error);

#ifdef __cplusplus
}
#endif

#endif
