/*
 * Runs dialogs modally and checks where they stand and what their centre panel holds. A dialog
 * whose window has a widget named "contentwidget" covers that widget; otherwise it keeps the
 * position and size it was given.
 */
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QTest>
#include <QTimer>

#include "TeskDialog.h"

namespace {

// Runs the dialog modally; records where it stood while running (its
// frame's position and its size).
QRect runAndAccept(TeskDialog& dialog, int* result) {
    QRect seen;
    // The timer fires once exec runs its event loop, so the geometry is read while the dialog is
    // up. Accepting it there ends the loop; without that, exec would not return.
    QTimer::singleShot(0, &dialog, [&] {
        seen = QRect(dialog.pos(), dialog.size());
        dialog.accept();
    });
    *result = dialog.exec();
    return seen;
}

TEST(TeskDialog, CoversTheContentArea) {
    QWidget window;
    window.setGeometry(50, 60, 1000, 700);
    auto* content = new QWidget(&window);
    content->setObjectName("contentwidget");
    content->setGeometry(0, 32, 1000, 668);
    auto* page = new QWidget(content);
    page->setGeometry(56, 0, 944, 668);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The parent is the narrower page, 944 wide from x 56, yet the dialog must cover the full
    // content area of 1000 by 668.
    TeskDialog dialog("", page);
    int result = -1;
    const QRect seen = runAndAccept(dialog, &result);
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(seen, QRect(content->mapToGlobal(QPoint(0, 0)), QSize(1000, 668)));
    EXPECT_EQ(dialog.objectName(), "TeskDialog");
}

TEST(TeskDialog, KeepsItsOwnPlaceWithoutContentArea) {
    QWidget window;
    window.setGeometry(50, 60, 1000, 700);
    auto* content = new QWidget(&window);
    content->setObjectName("ContentWidget");  // the name is matched exactly
    window.show();

    TeskDialog dialog("SomeDialog", content);
    dialog.move(100, 120);
    dialog.resize(700, 400);
    int result = -1;
    const QRect seen = runAndAccept(dialog, &result);
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(seen, QRect(100, 120, 700, 400));
    EXPECT_NE(dialog.objectName(), "TeskDialog");
}

TEST(TeskDialog, CentrePanelHoldsAddedLayouts) {
    TeskDialog dialog;
    auto* panel = dialog.findChild<QWidget*>("centerwidget");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->minimumSize(), QSize(484, 244));
    auto* row = new QHBoxLayout;
    auto* label = new QWidget;
    row->addWidget(label);
    dialog.AddBoxLayoutToCenterWidgetVertically(row);
    // Adding the layout must also make the panel the parent of the widgets in it, so that the
    // panel owns them.
    EXPECT_EQ(label->parentWidget(), panel);
}

}  // namespace
