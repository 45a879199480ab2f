/*
 * Feeds right-button release events to SelectKYBDelegate over a one-cell model and checks what it
 * writes back, then checks the rectangle that boxFor returns. Model overrides setData and flags,
 * so the writes can be compared as a list and the cell can be made to look locked; release builds
 * the event and returns whether the delegate accepted it.
 */
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QStandardItemModel>

#include "table_delegates.h"

namespace {

// Records every write; the base class's answer to the event is kept too.
class Model : public QStandardItemModel {
public:
    Model() : QStandardItemModel(1, 1) {}
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        writes.append(value);
        return QStandardItemModel::setData(index, value, role);
    }
    Qt::ItemFlags flags(const QModelIndex&) const override { return locked ? Qt::NoItemFlags : Qt::ItemIsEnabled; }
    QList<QVariant> writes;
    bool locked = false;
};

bool release(SelectKYBDelegate& d, Model& m) {
    QMouseEvent e(QEvent::MouseButtonRelease, QPointF(25, 10), QPointF(25, 10), Qt::RightButton, Qt::NoButton,
                  Qt::NoModifier);
    // A QMouseEvent starts out accepted, so without this the result would be true even if the
    // delegate ignored it.
    e.ignore();
    d.editorEvent(&e, &m, QStyleOptionViewItem(), m.index(0, 0));
    return e.isAccepted();
}

TEST(SelectKYBDelegate, AReleaseTogglesUnlessLockedAndUnchosen) {
    SelectKYBDelegate d;
    struct Case {
        bool locked, chosen;
        QList<QVariant> writes;
    } cases[] = {
        {false, false, {true}},
        {false, true, {false}},
        {true, true, {false}},  // a locked device can be un-chosen
        {true, false, {}},      // never chosen
    };
    for (const auto& c : cases) {
        Model m;
        m.QStandardItemModel::setData(m.index(0, 0), c.chosen, Qt::DisplayRole);
        m.writes.clear();
        m.locked = c.locked;
        EXPECT_TRUE(release(d, m));
        EXPECT_EQ(m.writes, c.writes) << c.locked << c.chosen;
    }
}

TEST(SelectKYBDelegate, TheBoxStaysAtTheViewsLeftWhateverTheCell) {
    // QRect's corners are inclusive, so 19..36 by 16..33 is an 18 by 18 box. In the second case y
    // moves with the cell (49 + 16 = 65), while x stays 19 although the cell starts at -300.
    EXPECT_EQ(SelectKYBDelegate::boxFor(QRect(0, 0, 1, 49)), QRect(QPoint(19, 16), QPoint(36, 33)));
    EXPECT_EQ(SelectKYBDelegate::boxFor(QRect(-300, 49, 67, 49)), QRect(QPoint(19, 65), QPoint(36, 82)));
}

}  // namespace
