/*
 * Turns device records and heartbeat states into multicast datagrams and back: little-endian
 * 32-bit integers first, the type leading, then zero-padded text fields. The build functions
 * append the fields in the order in which the parse functions read them at fixed offsets, so a
 * change of layout has to be made on both sides. The parsers answer nullopt for a datagram that is
 * too short or of another type.
 */
#include "common/kyb_announcement.h"

#include <QtEndian>
#include <cstring>

namespace multicast {
namespace {

void appendInt(QByteArray& out, uint32_t v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void appendField(QByteArray& out, const char* data, int length, int size) {
    const int n = std::min(length, size - 1);  // the field always ends with a zero
    out.append(data, n);
    out.append(QByteArray(size - n, '\0'));
}

// strnlen stops at the field's size, so a text filling its whole field without a zero is not read
// past its end.
void appendCString(QByteArray& out, const char* text, int size) {
    appendField(out, text, static_cast<int>(strnlen(text, size)), size);
}

uint32_t readInt(const QByteArray& in, int offset) { return qFromLittleEndian<uint32_t>(in.constData() + offset); }

}  // namespace

void setTextField(char* field, int size, const QByteArray& text) {
    // Zeroing the whole field first removes the rest of a longer earlier text and leaves the
    // terminating zero in place.
    std::memset(field, 0, size);
    std::memcpy(field, text.constData(), std::min<qsizetype>(text.size(), size - 1));
}

void setHostNameField(ConfigKYBDetail& record, const QString& hostName) {
    setTextField(record.systemName, sizeof record.systemName, hostName.toUtf8());
}

QByteArray buildDeviceAnnouncement(KybMulticastType type, const ConfigKYBDetail& record) {
    // Every type but the plain message goes out as system details, with the host name field.
    const bool withHost = type != kyb_multicast_message;
    QByteArray out;
    out.reserve((withHost ? kType2HeaderSize : kType1HeaderSize) + kDisplayIdFieldSize * record.edidList.size());
    appendInt(out, withHost ? kyb_multicast_systemdetails : kyb_multicast_message);
    appendInt(out, record.ip);
    appendInt(out, static_cast<uint32_t>(record.ports));
    appendInt(out, static_cast<uint32_t>(record.displayMode));
    appendInt(out, static_cast<uint32_t>(record.currentState));
    appendCString(out, record.key, kTextFieldSize);
    if (withHost) appendCString(out, record.systemName, kTextFieldSize);
    for (const QString& id : record.edidList) {
        const QByteArray bytes = id.toUtf8();
        appendField(out, bytes.constData(), static_cast<int>(bytes.size()), kDisplayIdFieldSize);
    }
    return out;
}

QByteArray buildHeartbeatAnnouncement(const PairedInfoStruct& status) {
    QByteArray out;
    out.reserve(kHeartbeatAnnouncementSize);
    appendInt(out, kyb_multicast_heartbeatdetails);
    appendInt(out, static_cast<uint32_t>(status.heartbeatStatus));
    appendInt(out, status.ipAddress);
    appendCString(out, status.SelfKybKey, kTextFieldSize);
    appendCString(out, status.PairedKYBKey, kTextFieldSize);
    return out;
}

std::optional<ConfigKYBDetail> parseAnnouncement(const QByteArray& datagram, uint32_t ownIp) {
    if (datagram.size() < 4) return std::nullopt;
    const uint32_t type = readInt(datagram, 0);
    int idsAt;
    if (type == kyb_multicast_message)
        idsAt = kType1HeaderSize;
    else if (type == kyb_multicast_systemdetails)
        idsAt = kType2HeaderSize;
    else
        return std::nullopt;
    // Only the header is required: a datagram that ends there gives a record with an empty
    // edidList.
    if (datagram.size() < idsAt) return std::nullopt;
    ConfigKYBDetail r;
    r.ip = readInt(datagram, 4);
    // Multicast can bring a sender its own datagrams back; the address in the record tells them
    // apart.
    if (r.ip == ownIp) return std::nullopt;
    r.ports = static_cast<int32_t>(readInt(datagram, 8));
    r.displayMode = static_cast<int32_t>(readInt(datagram, 12));
    r.currentState = static_cast<int32_t>(readInt(datagram, 16));
    // The key follows five 4-byte integers, hence 20; its 33-byte field puts the host name at 53.
    std::memcpy(r.key, datagram.constData() + 20, kKybKeyLength);
    if (type == kyb_multicast_systemdetails) std::memcpy(r.systemName, datagram.constData() + 53, kKybKeyLength);
    // A trailing piece shorter than a whole id field is ignored.
    for (qsizetype at = idsAt; at + kDisplayIdFieldSize <= datagram.size(); at += kDisplayIdFieldSize) {
        const char* field = datagram.constData() + at;
        r.edidList.append(QString::fromUtf8(field, static_cast<qsizetype>(strnlen(field, kDisplayIdFieldSize))));
    }
    return r;
}

std::optional<PairedInfoStruct> parseHeartbeatAnnouncement(const QByteArray& datagram) {
    // Bytes beyond the heartbeat's size are accepted and not read.
    if (datagram.size() < kHeartbeatAnnouncementSize) return std::nullopt;
    if (readInt(datagram, 0) != kyb_multicast_heartbeatdetails) return std::nullopt;
    PairedInfoStruct r;
    r.heartbeatStatus = static_cast<int32_t>(readInt(datagram, 4));
    r.ipAddress = readInt(datagram, 8);
    std::memcpy(r.SelfKybKey, datagram.constData() + 12, kKybKeyLength);
    // Three integers take 12 bytes and the first key field 33, hence 45.
    std::memcpy(r.PairedKYBKey, datagram.constData() + 45, kKybKeyLength);
    return r;
}

}  // namespace multicast
