// One row of the saved topology list: the picture's name with View, Rename
// and Delete, or the placeholder without buttons.
#pragma once

#include <QWidget>
#include <string>

#include "ImageData.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QHBoxLayout;
class QVBoxLayout;
class QGridLayout;

struct Ui_Form2 {
    QGridLayout* gridLayout;
    QWidget* horizontalWidget;
    QHBoxLayout* horizontalLayout;
    QVBoxLayout* verticalLayout;
    QLabel* label;
    QVBoxLayout* verticalLayout_2;
    QLineEdit* lineEdit;
    QLabel* label_2;
    QPushButton* delete_;
    QPushButton* rename;
    QPushButton* pushButton;
    void setupUi(QWidget* Form2);
};

class Form2 : public QWidget {
    Q_OBJECT
public:
    Form2(ImageData data, bool withButtons, QWidget* parent = nullptr);
    ~Form2() override;

    const Ui_Form2& form() const { return ui; }
    // The picture's path when it lies in the data folder as its name says;
    // empty otherwise.
    QString trustedPath() const;

signals:
    void renameclicked(QString newName, std::string oldName, bool* ok);
    void deleteclicked(QString name);

public slots:
    void on_pushButton_clicked();
    void on_rename_clicked();
    void on_delete__clicked();
    void on_lineEdit_editingFinished();

private:
    Ui_Form2 ui{};
    ImageData data_;
};
