// The discovery announcements: what a device multicasts about itself and
// how a listener reads it back. Pure functions over byte buffers, shared by
// guardservice and pairingtool.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

#include "common/kyb_detail.h"
#include "common/paired_info.h"

namespace multicast {

inline constexpr const char* kGroupAddressV4 = "239.255.43.21";
inline constexpr const char* kGroupAddressV6 = "ff12::2115";
inline constexpr quint16 kAnnouncementPort = 45454;

// Type codes, the first 32 bits of every announcement.
enum KybMulticastType : int32_t {
    kyb_multicast_message = 1,           // device record without host name
    kyb_multicast_systemdetails = 2,     // device record with host name
    kyb_multicast_heartbeatdetails = 3,  // paired-heartbeat status
};

inline constexpr int kTextFieldSize = kKybKeyLength + 1;  // key and host name fields
inline constexpr int kDisplayIdFieldSize = 256;
inline constexpr int kType1HeaderSize = 53;
inline constexpr int kType2HeaderSize = 86;
inline constexpr int kHeartbeatAnnouncementSize = 78;

// A device record as type 1 or type 2 (any other type gives type 2).
QByteArray buildDeviceAnnouncement(KybMulticastType type, const ConfigKYBDetail& record);
// The 78-byte status announcement: status, address, own key, partner key.
QByteArray buildHeartbeatAnnouncement(const PairedInfoStruct& status);

// The record of a type-1 or type-2 announcement; nothing for a short one,
// another type, or one that carries ownIp (the device's own).
std::optional<ConfigKYBDetail> parseAnnouncement(const QByteArray& datagram, uint32_t ownIp);

// The status record of a 78-byte type-3 announcement (keys ended after
// their 32 characters); nothing for any other type or a short datagram.
// The wizard reads these; the service's receiver drops them.
std::optional<PairedInfoStruct> parseHeartbeatAnnouncement(const QByteArray& datagram);

// Copies text into a fixed field: at most size-1 bytes, zero-filled.
void setTextField(char* field, int size, const QByteArray& text);
// The host-name field's value for a host name: its first 32 UTF-8 bytes.
void setHostNameField(ConfigKYBDetail& record, const QString& hostName);

}  // namespace multicast
