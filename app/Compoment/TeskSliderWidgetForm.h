// The form of TeskSliderWidget: a title row with an optional switch, the
// value hint row, and the slider with its range markers beside a value box.
#pragma once

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSlider>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

#include "TeskSwitch.h"

// Builds the widget tree of a slider row and keeps plain pointers to its parts so that the owner
// can reach them. setupUi stacks three rows (title with switch, hint strip, slider beside value
// box), gets both range ends from endMarker and finishes with retranslateUi, which needs the
// labels to exist. The pointers are not usable until setupUi has run. Widgets belong to their Qt
// parents and spacers to their layouts, so this class deletes nothing, and its pointers dangle
// once the host widget is gone.
class Ui_TeskSliderWidget {
public:
    QVBoxLayout* verticalLayout_6;
    QWidget* TitleWidget;
    QHBoxLayout* horizontalLayout;
    QLabel* Title;
    TeskSwitch* sliderSwitch;
    QSpacerItem* horizontalSpacer;
    // Parent of SliderValueLabel, so the label's position is counted from this strip's top left
    // corner, not from the slider.
    QWidget* widget;
    QLabel* SliderValueLabel;
    QWidget* SliderGroup;
    QHBoxLayout* horizontalLayout_2;
    QWidget* SliderLeft;
    QVBoxLayout* verticalLayout_5;
    QWidget* SliderWidget;
    QVBoxLayout* verticalLayout_4;
    QSlider* Slider;
    QWidget* RangeWidget;
    QHBoxLayout* horizontalLayout_3;
    QWidget* MinWidget;
    QVBoxLayout* verticalLayout_3;
    QLabel* EllipseStartLabel;
    QLabel* MinLabel;
    QSpacerItem* horizontalSpacer_2;
    QWidget* MaxWidget;
    QVBoxLayout* verticalLayout;
    QLabel* EllipseEndLabel;
    QLabel* MaxLabel;
    QSpacerItem* horizontalSpacer_3;
    QWidget* SliderRight;
    QVBoxLayout* verticalLayout_2;
    QLineEdit* LineEdit;
    QSpacerItem* verticalSpacer;

    // Call once per host widget: the outer layout is installed on the host itself, and a widget
    // takes only one layout. In each row the order of the addWidget and addItem calls is the order
    // on screen.
    void setupUi(QWidget* TeskSliderWidget) {
        // A name the host already has is kept, so style rules or lookups that use it go on
        // matching.
        if (TeskSliderWidget->objectName().isEmpty()) TeskSliderWidget->setObjectName("TeskSliderWidget");
        // Only a starting size; a layout that holds the host replaces it.
        TeskSliderWidget->resize(755, 300);
        verticalLayout_6 = new QVBoxLayout(TeskSliderWidget);
        verticalLayout_6->setSpacing(12);
        verticalLayout_6->setObjectName("verticalLayout_6");
        verticalLayout_6->setContentsMargins(0, 0, 0, 0);

        // Title row.
        TitleWidget = new QWidget(TeskSliderWidget);
        TitleWidget->setObjectName("TitleWidget");
        horizontalLayout = new QHBoxLayout(TitleWidget);
        horizontalLayout->setSpacing(16);
        horizontalLayout->setObjectName("horizontalLayout");
        horizontalLayout->setContentsMargins(0, 0, 0, 0);
        Title = new QLabel(TitleWidget);
        Title->setObjectName("Title");
        Title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // A title that needs less than 110 px still takes 110, so the switch starts at 110 + 16
        // spacing = 126 px in each such row. A longer title pushes it further right.
        Title->setMinimumSize(110, 22);
        QFont titleFont;
        titleFont.setFamilies({QStringLiteral("Segoe UI")});
        titleFont.setPointSize(12);
        titleFont.setBold(false);
        Title->setFont(titleFont);
        horizontalLayout->addWidget(Title);
        sliderSwitch = new TeskSwitch(TitleWidget);
        sliderSwitch->setObjectName("sliderSwitch");
        horizontalLayout->addWidget(sliderSwitch);
        // Takes the spare width of the row, which keeps the title and the switch together at the
        // leading end.
        horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        horizontalLayout->addItem(horizontalSpacer);
        verticalLayout_6->addWidget(TitleWidget);

        // Hint row: no layout, the hint is moved by hand.
        widget = new QWidget(TeskSliderWidget);
        widget->setObjectName("widget");
        // Without a layout the strip reports no size of its own, so this minimum is what reserves
        // the 30 px for the hint. Without it the row could shrink to nothing and cut the label
        // off.
        widget->setMinimumSize(0, 30);
        SliderValueLabel = new QLabel(widget);
        SliderValueLabel->setObjectName("SliderValueLabel");
        // The starting place only. The strip and the slider group both begin at the form's left
        // edge in a left-to-right layout, while the slider itself is inset by 5 px, so the
        // slider's left end is at x = 5 in the label's coordinates.
        SliderValueLabel->setGeometry(QRect(0, 0, 53, 30));
        SliderValueLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        SliderValueLabel->setMinimumSize(10, 30);
        SliderValueLabel->setAlignment(Qt::AlignCenter);
        verticalLayout_6->addWidget(widget);

        // Slider group.
        SliderGroup = new QWidget(TeskSliderWidget);
        SliderGroup->setObjectName("SliderGroup");
        SliderGroup->setBaseSize(558, 105);
        horizontalLayout_2 = new QHBoxLayout(SliderGroup);
        horizontalLayout_2->setSpacing(0);
        horizontalLayout_2->setObjectName("horizontalLayout_2");
        horizontalLayout_2->setContentsMargins(0, 0, 0, 0);

        SliderLeft = new QWidget(SliderGroup);
        SliderLeft->setObjectName("SliderLeft");
        SliderLeft->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        SliderLeft->setMinimumSize(0, 70);
        verticalLayout_5 = new QVBoxLayout(SliderLeft);
        verticalLayout_5->setSpacing(0);
        verticalLayout_5->setObjectName("verticalLayout_5");
        verticalLayout_5->setContentsMargins(0, 0, 0, 0);

        SliderWidget = new QWidget(SliderLeft);
        SliderWidget->setObjectName("SliderWidget");
        SliderWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        verticalLayout_4 = new QVBoxLayout(SliderWidget);
        verticalLayout_4->setSpacing(0);
        verticalLayout_4->setObjectName("verticalLayout_4");
        // The side margins inset the slider by 5 px against the range row below, which has none.
        // Changing them shifts the groove against the dots and against the hint above.
        verticalLayout_4->setContentsMargins(5, 0, 5, 0);
        Slider = new QSlider(SliderWidget);
        Slider->setObjectName("Slider");
        Slider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // QSlider starts out vertical, so the direction has to be set.
        Slider->setOrientation(Qt::Horizontal);
        verticalLayout_4->addWidget(Slider);
        verticalLayout_5->addWidget(SliderWidget);

        RangeWidget = new QWidget(SliderLeft);
        RangeWidget->setObjectName("RangeWidget");
        RangeWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        horizontalLayout_3 = new QHBoxLayout(RangeWidget);
        horizontalLayout_3->setSpacing(0);
        horizontalLayout_3->setObjectName("horizontalLayout_3");
        horizontalLayout_3->setContentsMargins(0, 0, 0, 0);
        // The last three arguments are passed by reference: the call fills in the layout, marker
        // and label members as well as returning the holder.
        MinWidget = endMarker(RangeWidget, "MinWidget", "verticalLayout_3", "EllipseStartLabel", "MinLabel",
                              verticalLayout_3, EllipseStartLabel, MinLabel);
        horizontalLayout_3->addWidget(MinWidget);
        // Grows between the two ends, so the markers stay at the outer edges however wide the
        // slider becomes.
        horizontalSpacer_2 = new QSpacerItem(208, 18, QSizePolicy::Expanding, QSizePolicy::Minimum);
        horizontalLayout_3->addItem(horizontalSpacer_2);
        MaxWidget = endMarker(RangeWidget, "MaxWidget", "verticalLayout", "EllipseEndLabel", "MaxLabel", verticalLayout,
                              EllipseEndLabel, MaxLabel);
        horizontalLayout_3->addWidget(MaxWidget);
        verticalLayout_5->addWidget(RangeWidget);
        horizontalLayout_2->addWidget(SliderLeft);

        // A fixed gap, needed because the layout's own spacing is 0.
        horizontalSpacer_3 = new QSpacerItem(13, 20, QSizePolicy::Fixed, QSizePolicy::Minimum);
        horizontalLayout_2->addItem(horizontalSpacer_3);

        SliderRight = new QWidget(SliderGroup);
        SliderRight->setObjectName("SliderRight");
        verticalLayout_2 = new QVBoxLayout(SliderRight);
        verticalLayout_2->setSpacing(0);
        verticalLayout_2->setObjectName("verticalLayout_2");
        verticalLayout_2->setContentsMargins(0, 0, 0, 0);
        LineEdit = new QLineEdit(SliderRight);
        LineEdit->setObjectName("LineEdit");
        // A line edit expands sideways by default. Preferred, with the 90 px limit below, leaves
        // the spare width of the group to the slider.
        LineEdit->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        LineEdit->setMinimumSize(0, 32);
        LineEdit->setMaximumSize(90, 32);
        // Only a hint for on-screen keyboards; it does not reject other characters, which is a
        // validator's job.
        LineEdit->setInputMethodHints(Qt::ImhDigitsOnly);
        LineEdit->setAlignment(Qt::AlignCenter);
        verticalLayout_2->addWidget(LineEdit);
        // Holds 32 px free under the value box, so that the box sits higher, toward the slider,
        // instead of filling the column down to the range row.
        verticalSpacer = new QSpacerItem(17, 32, QSizePolicy::Minimum, QSizePolicy::Fixed);
        verticalLayout_2->addItem(verticalSpacer);
        horizontalLayout_2->addWidget(SliderRight);

        verticalLayout_6->addWidget(SliderGroup);

        // Has to come last, since it writes to labels made above, two of them inside endMarker.
        retranslateUi(TeskSliderWidget);
    }

    // Sets starting texts for the title and the hint and loads the dot picture for both range
    // ends. MinLabel and MaxLabel get no text here. A picture that cannot be loaded gives a null
    // pixmap, and the dot then simply does not show.
    void retranslateUi(QWidget*) {
        Title->setText(QStringLiteral("Title"));
        SliderValueLabel->setText(QStringLiteral("TextLabel"));
        EllipseStartLabel->setPixmap(QPixmap(QStringLiteral(":/resources/images/Ellipse2.png")));
        EllipseEndLabel->setPixmap(QPixmap(QStringLiteral(":/resources/images/Ellipse2.png")));
    }

private:
    // A range end: the dot marker above an (empty) label, equal stretch.
    static QWidget* endMarker(QWidget* parent, const char* name, const char* layoutName, const char* markerName,
                              const char* labelName, QVBoxLayout*& layout, QLabel*& marker, QLabel*& label) {
        // The parent owns the holder, and the holder owns the layout and both labels, so the
        // references handed back are for access only.
        auto* holder = new QWidget(parent);
        holder->setObjectName(name);
        holder->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // Under the Fixed policy the holder keeps its size hint but at least 31 by 30, so a long
        // range text widens it. At 30 px high the equal stretches give the marker and the label 15
        // px each.
        holder->setMinimumSize(31, 30);
        layout = new QVBoxLayout(holder);
        layout->setSpacing(0);
        layout->setObjectName(layoutName);
        layout->setContentsMargins(0, 0, 0, 0);
        marker = new QLabel(holder);
        marker->setObjectName(markerName);
        marker->setAlignment(Qt::AlignCenter);
        layout->addWidget(marker, 1);
        label = new QLabel(holder);
        label->setObjectName(labelName);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label, 1);
        return holder;
    }
};
