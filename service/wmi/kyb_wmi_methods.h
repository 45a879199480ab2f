// The service's gateway to the platform's WMI driver device through
// libhdmictl, and the board questions answered from the board code and
// KybSupportList. One instance per process; the open descriptor lives in
// libhdmictl.
#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "wmi/board_code.h"
#include "wmi/kyb_wmi_interface.h"

class KybWmiMethods : public iKybWmiInterface {
public:
    // The board codes that offer player failover (the player-failover
    // settings file, as the settings store holds it).
    using FailoverListSource = std::function<QList<QString>()>;

    static std::shared_ptr<KybWmiMethods> Instance();
    // The instance lives as long as the process; nothing to reset.
    static void ResetInstance() {}

    // Opens the device. Empty functions take the defaults: dmidecode through
    // the platform's tool runner and the settings store's list.
    KybWmiMethods();
    KybWmiMethods(kybwmi::BiosVersionReader biosVersion, FailoverListSource failoverList);

    unsigned char PlatformCapabilityReport(g_wmi_args_t* args, wmi_output_t* output) override;
    unsigned char GetAddressOnHdmiViaCec(g_wmi_args_t* args, wmi_output_t* output) override;
    unsigned char GetEdidOnHdmi(g_wmi_args_t* args, wmi_output_t* output) override;
    unsigned char GetHpdStatusOnHdmi(g_wmi_args_t* args, wmi_output_t* output) override;
    unsigned char SystemHdmiProperty(g_wmi_args_t* args, wmi_output_t* output) override;
    unsigned char SetDisplayDevicePower(g_wmi_args_t* args, wmi_output_t* output) override;
    unsigned char QueryDisplayDevicePowerStatus(g_wmi_args_t* args, wmi_output_t* output) override;
    unsigned char SwitchDisplayDeviceHdmiTo(g_wmi_args_t* args, wmi_output_t* output) override;
    unsigned char DisplayDeviceAudioVolume(g_wmi_args_t* args, wmi_output_t* output) override;
    unsigned char CecMessagePassingThrough(g_wmi_args_t* args, wmi_output_t* output) override;
    unsigned char GetDisplayEmulationMode(g_wmi_args_t* args, wmi_output_t* output) override;
    unsigned char GetDisplayEmulationFor_SWCTRL(g_wmi_args_t* args, wmi_output_t* output) override;
    unsigned char SetDisplayEmulationFor_SWCTRL(g_wmi_args_t* args, wmi_output_t* output) override;
    unsigned char SetQeldSwControlMode(g_wmi_args_t* args, wmi_output_t* output) override;
    bool CheckPlatformCapabilityWithBoardID(int selector) override;
    unsigned char QueryLedGroupAttribute(g_wmi_args_t* args, wmi_output_t* output) override;
    // Writes the process's LED block (LEDData::getInst()) as method 102.
    unsigned char UpdateLedGroupAttribute(g_wmi_args_t* args, wmi_output_t* output) override;
    QList<QString> GetEdidfromSystem() override { return {}; }
    int GetPlatformWdtDriverTypeWithBoardID() override;
    void closeWMI() override;
    void initializeCOMLib() override {}

    // The board checks, on a board code.
    bool IsPlatformSupported(const std::string& code);
    bool IsPlayerFailoverSupported(const std::string& code);
    bool IsHardwareLEDSupported(const std::string& code);
    bool IsAdvanceSettingSupported(const std::string& code);
    bool IsAlwaysWatchdogEnableSupported(const std::string& code);

private:
    std::string readBoardCode() const;

    kybwmi::BiosVersionReader biosVersion_;
    FailoverListSource failoverList_;
};
