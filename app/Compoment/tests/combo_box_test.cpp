/*
 * Checks how the combo box paints its list entries and how it takes the focus. Entries are painted
 * by calling the list's delegate directly on an image, so no popup has to open. One opaque pixel
 * of the check picture, located by the same placement rule the delegate should follow, tells
 * whether the mark was drawn. The last test takes the picture away to see how the delegate copes.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include "CustomItemDelegate.h"
#include "TeskComboBox.h"
#include "kit_test_support.h"

using kittest::hasColour;
using kittest::hex;

// Qt's resource compiler generates these two functions. They are declared outside the namespace
// because they are global, and they let a test unload the pictures and load them again.
int qInitResources_TeskKSResource();
int qCleanupResources_TeskKSResource();

namespace {

const QRect kItem(0, 0, 240, 40);

// Hovering is just a state flag in the style option, so no pointer is needed. The image starts
// transparent, which means a background colour found in it was painted by the delegate.
QImage paintItem(TeskComboBox& combo, int row, bool hovered) {
    QImage image(kItem.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QStyleOptionViewItem option;
    option.rect = kItem;
    option.state = QStyle::State_Enabled | QStyle::State_Active;
    if (hovered) option.state |= QStyle::State_MouseOver;
    QPainter painter(&image);
    combo.view()->itemDelegate()->paint(&painter, option, combo.model()->index(row, 0));
    return image;
}

// One fully opaque pixel of the check picture, and where it lands in an
// item when the mark is drawn at right - width - 8, centred vertically.
struct MarkProbe {
    QPoint at;
    QColor colour;
};

// The item's right edge is 239 and its middle row 39 / 2 = 19, so a 16 by 16 picture would start
// at x 239 - 16 - 8 = 215 and y 19 - 8 = 11. If the picture does not load or has no opaque pixel,
// the returned colour is invalid.
MarkProbe markProbe() {
    const QImage check(":/resources/images/pre_check.png");
    for (int y = 0; y < check.height(); ++y)
        for (int x = 0; x < check.width(); ++x)
            if (check.pixelColor(x, y).alpha() == 255) {
                const QPoint origin(kItem.right() - check.width() - 8,
                                    (kItem.top() + kItem.bottom()) / 2 - check.height() / 2);
                return {origin + QPoint(x, y), check.pixelColor(x, y)};
            }
    return {{}, {}};
}

class ComboTest : public ::testing::Test {
protected:
    ComboTest() {
        combo.addItems({"Alpha", "Bravo"});
        combo.setCurrentIndex(0);
    }
    TeskComboBox combo;
};

struct ItemLook {
    int row;
    bool hovered;
    const char* text;
    const char* background;
    bool mark;
};

TEST_F(ComboTest, ItemsPaintedByCurrentAndHover) {
    const MarkProbe probe = markProbe();
    ASSERT_TRUE(probe.colour.isValid());
    // Row 0 is the current entry. Hovering overrides its blue text but leaves its mark in place;
    // the mark follows the current entry, not the pointer.
    const ItemLook table[] = {
        {0, false, "#248DFF", "#262626", true},
        {0, true, "#F5F5F5", "#006CE1", true},
        {1, true, "#F5F5F5", "#006CE1", false},
        {1, false, "#F5F5F5", "#262626", false},
    };
    for (const ItemLook& item : table) {
        SCOPED_TRACE(testing::Message() << "row " << item.row << " hovered " << item.hovered);
        const QImage image = paintItem(combo, item.row, item.hovered);
        EXPECT_EQ(image.pixelColor(4, 4), hex(item.background));
        EXPECT_TRUE(hasColour(image, QRect(12, 0, 120, 40), hex(item.text)));
        EXPECT_EQ(image.pixelColor(probe.at), item.mark ? probe.colour : hex(item.background));
    }
}

TEST_F(ComboTest, NoCurrentEntryMarksNone) {
    combo.setCurrentIndex(-1);
    const MarkProbe probe = markProbe();
    for (int row : {0, 1}) {
        const QImage image = paintItem(combo, row, false);
        EXPECT_EQ(image.pixelColor(probe.at), hex("#262626"));
        EXPECT_FALSE(hasColour(image, QRect(12, 0, 120, 40), hex("#248DFF")));
    }
}

TEST_F(ComboTest, UsesItsOwnListAndDelegate) {
    EXPECT_EQ(combo.objectName(), "TeskComboBox");
    EXPECT_EQ(combo.view()->objectName(), "TeskComboBoxListView");
    EXPECT_NE(qobject_cast<CustomItemDelegate*>(combo.view()->itemDelegate()), nullptr);
    EXPECT_EQ(combo.focusPolicy(), Qt::StrongFocus);
}

TEST_F(ComboTest, PointingAtItTakesTheFocus) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    layout->addWidget(field);
    combo.setParent(&window);
    layout->addWidget(&combo);
    window.show();
    // A widget holds the keyboard focus only while its window is active, so the test waits for
    // that before it gives the field the focus.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());

    QHoverEvent hover(QEvent::HoverEnter, QPointF(5, 5), QPointF(5, 5), QPointF(-1, -1));
    QApplication::sendEvent(&combo, &hover);
    EXPECT_TRUE(combo.hasFocus());
    // The window would delete its children when it goes out of scope, but the combo box is a
    // member of the fixture. It has to leave the window first.
    combo.setParent(nullptr);
}

// Qt takes a plain function as message handler, which cannot hold state, so the list to fill is
// reached through this pointer. It must be set before the handler is installed.
QStringList* captured = nullptr;
void capture(QtMsgType, const QMessageLogContext&, const QString& message) { captured->append(message); }

TEST(CustomItemDelegate, MissingCheckPictureWarnsOnceAndDrawsNoMark) {
    // Needs the picture, so it runs before the resources are unloaded. The combo box is made after
    // that, which is why the test does not use the fixture with its ready-made one.
    const MarkProbe probe = markProbe();
    QStringList messages;
    captured = &messages;
    qCleanupResources_TeskKSResource();
    QtMessageHandler previous = qInstallMessageHandler(capture);
    {
        TeskComboBox combo;
        combo.addItems({"Alpha", "Bravo"});
        combo.setCurrentIndex(0);
        const QImage image = paintItem(combo, 0, false);
        EXPECT_EQ(image.pixelColor(probe.at), hex("#262626"));
    }
    // Handler and resources are put back before the result is checked, so the tests that follow
    // find the pictures again.
    qInstallMessageHandler(previous);
    qInitResources_TeskKSResource();
    EXPECT_EQ(messages.count("Failed to load check icon: :/resources/images/pre_check.png"), 1)
        << messages.join('\n').toStdString();
}

}  // namespace
