// A display of the topology drawing: its outline with the caption painted in.
#pragma once

#include <QWidget>

class QGridLayout;
class QFrame;
class QVBoxLayout;
class QHBoxLayout;
class QLabel;

struct Ui_Form {
    QGridLayout* gridLayout;
    QFrame* horizontalFrame;
    QVBoxLayout* verticalLayout_2;
    QHBoxLayout* horizontalLayout;
    QLabel* displaylabel;
    QVBoxLayout* verticalLayout;
    QLabel* label;
    QLabel* label_2;
    void setupUi(QWidget* Form);
};

class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);
    const Ui_Form& form() const { return ui; }
    void pubSetTVDisplayImage(const QString& text, int height, int width);

private:
    Ui_Form ui{};
};
