// The form of the diagnostic page's "System HDMI Status" block: its title
// and the status table.
#pragma once

#include <QAbstractItemView>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpacerItem>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

// Builds the title row and the table below it inside an inner widget, then fills in placeholder
// texts. The caller hands setupUi the outer widget, and what is created here ends up owned by that
// widget or by a layout under it, so the class needs no destructor and its pointers last as long
// as the outer widget. setupUi must run before retranslateUi, which writes through the pointers it
// sets. The table gets no model here.
class Ui_HdmiStatusWidget {
public:
    QWidget* widget;
    QVBoxLayout* verticalLayout;
    QHBoxLayout* horizontalLayout;
    QLabel* HdmiStatusLabel;
    QSpacerItem* horizontalSpacer;
    QSpacerItem* verticalSpacer;
    QHBoxLayout* horizontalLayout_2;
    QTableView* tableView;
    QSpacerItem* horizontalSpacer_2;
    QSpacerItem* verticalSpacer_2;

    void setupUi(QWidget* HdmiStatusWidget) {
        // A name the caller has already given is kept, so style sheet rules and lookups by that
        // name still match.
        if (HdmiStatusWidget->objectName().isEmpty()) HdmiStatusWidget->setObjectName("HdmiStatusWidget");
        HdmiStatusWidget->resize(560, 150);
        HdmiStatusWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

        // The layout sits on this inner widget and none is set on the outer one here, so the
        // geometry below stays fixed when the outer widget is resized.
        widget = new QWidget(HdmiStatusWidget);
        widget->setObjectName("widget");
        widget->setGeometry(QRect(1, 1, 584, 163));
        verticalLayout = new QVBoxLayout(widget);
        // With spacing and margins at zero, the gaps between the rows come from the fixed spacers
        // alone: 18 pixels above the table and 17 below it.
        verticalLayout->setSpacing(0);
        verticalLayout->setObjectName("verticalLayout");
        verticalLayout->setContentsMargins(0, 0, 0, 0);

        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName("horizontalLayout");
        HdmiStatusLabel = new QLabel(widget);
        // The page test finds this label by its object name, so renaming it breaks that lookup.
        HdmiStatusLabel->setObjectName("HdmiStatusLabel");
        HdmiStatusLabel->setMinimumSize(200, 28);
        QFont title;
        title.setFamilies({QStringLiteral("Segoe UI")});
        title.setPointSize(11);
        title.setWeight(QFont::Bold);
        HdmiStatusLabel->setFont(title);
        HdmiStatusLabel->setStyleSheet(QStringLiteral("padding: 12px 0px 0px 0px;\nfont-color: #F5F5F5;"));
        horizontalLayout->addWidget(HdmiStatusLabel);
        horizontalSpacer = new QSpacerItem(348, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        horizontalLayout->addItem(horizontalSpacer);
        verticalLayout->addLayout(horizontalLayout);

        verticalSpacer = new QSpacerItem(20, 18, QSizePolicy::Minimum, QSizePolicy::Fixed);
        verticalLayout->addItem(verticalSpacer);

        horizontalLayout_2 = new QHBoxLayout();
        horizontalLayout_2->setSpacing(0);
        horizontalLayout_2->setObjectName("horizontalLayout_2");
        tableView = new QTableView(widget);
        tableView->setObjectName("tableView");
        tableView->setMinimumSize(530, 90);
        tableView->setMaximumHeight(96);
        QFont small;
        small.setFamilies({QStringLiteral("Segoe UI")});
        small.setPointSize(8);
        tableView->setFont(small);
        tableView->setStyleSheet(QStringLiteral(
            "background-color:#262626;\ncolor:#CCCCCC;\nborder: 1px solid;\nborder-radius: 4px;\n"
            "padding: 11px 18px 11px 18px;"));
        tableView->setLineWidth(3);
        tableView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        tableView->setAutoScroll(false);
        // From here on the table is made display-only: no editing, no selection, and Tab moves on
        // to the next widget instead of from cell to cell.
        tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
        tableView->setTabKeyNavigation(false);
        tableView->setDropIndicatorShown(false);
        tableView->setDragDropOverwriteMode(false);
        tableView->setSelectionMode(QAbstractItemView::NoSelection);
        tableView->setShowGrid(false);
        tableView->setWordWrap(false);
        tableView->horizontalHeader()->setMinimumSectionSize(25);
        tableView->verticalHeader()->setMinimumSectionSize(25);
        horizontalLayout_2->addWidget(tableView);
        horizontalSpacer_2 = new QSpacerItem(50, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        horizontalLayout_2->addItem(horizontalSpacer_2);
        verticalLayout->addLayout(horizontalLayout_2);

        verticalSpacer_2 = new QSpacerItem(20, 17, QSizePolicy::Minimum, QSizePolicy::Fixed);
        verticalLayout->addItem(verticalSpacer_2);

        retranslateUi(HdmiStatusWidget);
    }

    // Calling this again puts the placeholder back over whatever title was set since.
    void retranslateUi(QWidget* HdmiStatusWidget) {
        HdmiStatusWidget->setWindowTitle(QStringLiteral("Form"));
        HdmiStatusLabel->setText(QStringLiteral("TextLabel"));
    }
};
