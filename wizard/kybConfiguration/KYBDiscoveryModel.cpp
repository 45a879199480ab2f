/*
 * Keeps the announced devices in a list of its own and answers the view's questions from it, using
 * the inherited item storage only for the row and column counts. Announcements come in through
 * updateKybInfo, which adds or completes a row and notes which addresses use its key. Ticks come
 * in through setData, which stores them, then recomputes whether an unnamed device is ticked and
 * sends the ticked rows out. That result and the tick count decide in flags whether further rows
 * can be ticked.
 */
#include "KYBDiscoveryModel.h"

#include <QHostAddress>

namespace {

// Row 0 is "A", row 2 is "C"; the letter follows the position in the list, not the device.
QString rowLetter(int row) { return QString(QChar(char16_t(u'A' + row))); }
QString dotted(uint32_t ip) { return QHostAddress(quint32(ip)).toString(); }

constexpr Qt::ItemFlags kTickable = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;

}  // namespace

KYBDiscoveryModel::KYBDiscoveryModel(int rows, int columns, QObject* parent)
    : QStandardItemModel(rows, columns, parent) {
    registerKybDataMetaTypes();
}

QVariant KYBDiscoveryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    if (section == 0) return QStringLiteral("Monitor This Application");
    if (section == 1) return QStringLiteral("KYB IP");
    return {};
}

QVariant KYBDiscoveryModel::data(const QModelIndex& index, int role) const {
    // Other roles get nothing, so the tick too is read as the display value of column 0, as 0 or
    // 1.
    if (role != Qt::DisplayRole || index.row() < 0 || index.row() >= list_.size()) return {};
    const KYBData& r = list_.at(index.row());
    if (index.column() == 0) return r.configenabled;
    if (index.column() == 1) {
        QString text = QStringLiteral("KYB-") + rowLetter(index.row()) + QStringLiteral(": ") + r.systemName +
                       QStringLiteral(" (") + dotted(r.ip) + QStringLiteral(")");
        const QString shared = sharedKeyWarning(r.key);
        if (!shared.isEmpty()) text += QStringLiteral("  ") + shared;
        return text;
    }
    return {};
}

QString KYBDiscoveryModel::sharedKeyWarning(const QString& key) const {
    const Heard heard = heard_.value(key);
    if (!heard.shared) return {};
    QStringList texts;
    for (uint32_t ip : heard.ips) texts << dotted(ip);
    // takeLast needs a non-empty list. That holds because shared is set only when an address
    // returns after a different one, and by then at least two are kept.
    const QString last = texts.takeLast();
    return QStringLiteral("one key announced by ") + texts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

Qt::ItemFlags KYBDiscoveryModel::flags(const QModelIndex& index) const {
    if (index.column() == 1) return Qt::ItemIsEnabled;
    if (index.column() != 0) return Qt::NoItemFlags;
    // With none or one ticked the column is open. With two or three it stays open only while each
    // ticked device has a name, and at four it closes.
    const bool open = tickedCount_ <= 1 || (tickedCount_ <= 3 && !unnamedTicked_);
    return open ? kTickable : ~kTickable;
}

bool KYBDiscoveryModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (index.row() < 0 || index.row() >= list_.size()) return false;
    if (role == Qt::EditRole) {
        if (index.column() != 0) return false;
        KYBData r = list_.at(index.row());
        const bool ticked = value.toInt() != 0;
        r.configenabled = ticked ? 1 : 0;
        tickedCount_ += ticked ? 1 : -1;
        const QString letter = rowLetter(index.row());
        const QString address = dotted(r.ip);
        r.label = QStringLiteral("KYB-") + letter + QStringLiteral(": \n") + r.systemName + QStringLiteral("\n (") +
                  address + QStringLiteral(")");
        r.shortLabel = QStringLiteral("KYB-") + letter + QStringLiteral("\n") + address;
        list_[index.row()] = r;
    }
    emit dataChanged(index, index, {role});
    // Must run before the whole table is announced: it refreshes unnamedTicked_, and one tick can
    // change the flags of the other rows, which views then read again.
    sendlistfortopologyupdate();
    emitWholeTable(role);
    return true;
}

void KYBDiscoveryModel::emitWholeTable(int role) {
    // An empty list would give row -1; qMax holds it at 0.
    const int lastRow = qMax(0, int(list_.size()) - 1);
    const int lastColumn = qMax(0, columnCount() - 1);
    emit dataChanged(index(0, 0), index(lastRow, lastColumn), {role});
}

void KYBDiscoveryModel::sendlistfortopologyupdate() {
    unnamedTicked_ = false;
    QList<KYBData> ticked;
    for (const KYBData& r : std::as_const(list_)) {
        if (!r.configenabled) continue;
        ticked.append(r);
        if (r.systemName.isEmpty()) unnamedTicked_ = true;
    }
    emit updateTopologyDiagram(ticked);
}

QList<KYBData> KYBDiscoveryModel::getKYBList() const {
    QList<KYBData> ticked;
    for (const KYBData& r : list_)
        if (r.configenabled) ticked.append(r);
    return ticked;
}

void KYBDiscoveryModel::updateKybInfo(const KYBData& incoming) {
    // Creates an empty entry for a key not heard before, which the next test recognises by its
    // missing addresses.
    Heard& heard = heard_[incoming.key];
    if (heard.ips.isEmpty()) {
        heard.ips.append(incoming.ip);
    } else if (incoming.ip != heard.last) {
        // Announcements from .7, .9 and .7 again mark the key as shared at the third one, while .7
        // followed by .9 alone looks like a move. Once four addresses are kept, a new one is not
        // stored, though it still becomes the last heard.
        if (heard.ips.contains(incoming.ip)) heard.shared = true;
        else if (heard.ips.size() < kAddressesKept) heard.ips.append(incoming.ip);
    }
    heard.last = incoming.ip;
    // Finds the row by key alone, since that is what KYBData compares, so a device at a new
    // address does not get a second row.
    const qsizetype at = list_.indexOf(incoming);
    if (at < 0) {
        list_.append(incoming);
    } else {
        // Starts from the announcement and takes back what the wizard has set on the stored row,
        // so that learning the name loses neither the tick nor the label.
        KYBData record = incoming;
        const KYBData& stored = list_.at(at);
        record.configenabled = stored.configenabled;
        record.persistentDisableMessageSent = stored.persistentDisableMessageSent;
        record.disconnectSecondaryPortMessageSent = stored.disconnectSecondaryPortMessageSent;
        record.connectPrimaryPortMessageSent = stored.connectPrimaryPortMessageSent;
        record.displayId1 = stored.displayId1;
        record.currentState = stored.currentState;
        record.label = stored.label;
        // Only a name learnt later replaces the row; a named row keeps what
        // it first showed.
        if (stored.systemName.trimmed().isEmpty() && !record.systemName.trimmed().isEmpty()) list_[at] = record;
    }
    // Done after the list has changed, so a view told of new rows finds their data in list_.
    setRowCount(int(list_.size()));
    setColumnCount(2);
    emitWholeTable(Qt::DisplayRole);
}

void KYBDiscoveryModel::init() {
    tickedCount_ = 0;
    list_ = listSource_ ? listSource_() : QList<KYBData>{};
    heard_.clear();
    // Each loaded row counts as heard once from its own address, so a warning needs another
    // address and then a return to a known one.
    for (const KYBData& r : std::as_const(list_)) heard_[r.key] = {{r.ip}, r.ip, false};
    setRowCount(int(list_.size()));
    setColumnCount(2);
}
