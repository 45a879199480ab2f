/*
 * Registers the record types, and lists of some, with Qt's meta-type system, so that queued
 * signals can copy them between threads. It has to run before such a signal is delivered, and a
 * registered name must match the spelling used in the signal's signature.
 */
#include "common/record_metatypes.h"

#include <QList>

void registerRecordMetaTypes() {
    qRegisterMetaType<PairedInfoStruct>("PairedInfoStruct");
    qRegisterMetaType<QList<PairedInfoStruct>>("QList<PairedInfoStruct>");
    qRegisterMetaType<QVector<PairedInfoStruct>>("QVector<PairedInfoStruct>");
    qRegisterMetaType<ConfigKYBDetail>("ConfigKYBDetail");
    qRegisterMetaType<QList<ConfigKYBDetail>>("QList<ConfigKYBDetail>");
    qRegisterMetaType<QVector<ConfigKYBDetail>>("QVector<ConfigKYBDetail>");
    qRegisterMetaType<st_edidDetail>("st_edidDetail");
    qRegisterMetaType<QList<st_edidDetail>>("QList<st_edidDetail>");
    qRegisterMetaType<g_wmi_args_t>("g_wmi_args_t");
    qRegisterMetaType<wmi_output_t>("wmi_output_t");
    qRegisterMetaType<AdvancedStatus>("AdvancedStatus");
    // The keeper's slots name it by this alias.
    qRegisterMetaType<AdvancedStatus>("AdvancedSettingsStatus");
}
