// The service's view of the platform's WMI driver: the HDMI, CEC, display
// emulation and LED methods and the board questions. The WMI controller
// reaches the platform only through this, so another back-end can take its
// place.
#pragma once

#include <QList>
#include <QString>

#include "kyb_wmi_hdmi_lib.h"

class iKybWmiInterface {
public:
    // Method operations: exit code 0 on success, 0xFF on failure.
    virtual unsigned char PlatformCapabilityReport(g_wmi_args_t* args, wmi_output_t* output) = 0;       // 601
    virtual unsigned char GetAddressOnHdmiViaCec(g_wmi_args_t* args, wmi_output_t* output) = 0;         // 201
    virtual unsigned char GetEdidOnHdmi(g_wmi_args_t* args, wmi_output_t* output) = 0;                  // 202
    virtual unsigned char GetHpdStatusOnHdmi(g_wmi_args_t* args, wmi_output_t* output) = 0;             // 203
    virtual unsigned char SystemHdmiProperty(g_wmi_args_t* args, wmi_output_t* output) = 0;             // 204
    virtual unsigned char SetDisplayDevicePower(g_wmi_args_t* args, wmi_output_t* output) = 0;          // 205
    virtual unsigned char QueryDisplayDevicePowerStatus(g_wmi_args_t* args, wmi_output_t* output) = 0;  // 206
    virtual unsigned char SwitchDisplayDeviceHdmiTo(g_wmi_args_t* args, wmi_output_t* output) = 0;      // 207
    virtual unsigned char DisplayDeviceAudioVolume(g_wmi_args_t* args, wmi_output_t* output) = 0;       // 208
    virtual unsigned char CecMessagePassingThrough(g_wmi_args_t* args, wmi_output_t* output) = 0;       // 209
    virtual unsigned char GetDisplayEmulationMode(g_wmi_args_t* args, wmi_output_t* output) = 0;        // 501
    virtual unsigned char GetDisplayEmulationFor_SWCTRL(g_wmi_args_t* args, wmi_output_t* output) = 0;  // 505
    virtual unsigned char SetDisplayEmulationFor_SWCTRL(g_wmi_args_t* args, wmi_output_t* output) = 0;  // 506
    virtual unsigned char SetQeldSwControlMode(g_wmi_args_t* args, wmi_output_t* output) = 0;           // 604
    // Selector 0 supported, 1 player failover, 2 hardware LED, 3 server
    // monitor, 4 advanced settings, 5 always-enabled watchdog.
    virtual bool CheckPlatformCapabilityWithBoardID(int selector) = 0;
    virtual unsigned char QueryLedGroupAttribute(g_wmi_args_t* args, wmi_output_t* output) = 0;   // 101
    virtual unsigned char UpdateLedGroupAttribute(g_wmi_args_t* args, wmi_output_t* output) = 0;  // 102
    virtual QList<QString> GetEdidfromSystem() = 0;
    // 0 the platform's watchdog device, 1 the embedded controller's.
    virtual int GetPlatformWdtDriverTypeWithBoardID() = 0;
    virtual void closeWMI() = 0;
    virtual void initializeCOMLib() = 0;
    virtual ~iKybWmiInterface() = default;
};
