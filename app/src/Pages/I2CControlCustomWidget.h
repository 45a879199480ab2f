// The I2C tool page: read bytes from, or write bytes to, a device at a
// 7-bit address and register offset; the bus is found on every Apply.
#pragma once

#include <QValidator>
#include <QWidget>

#include "BoardCalls.h"

class QLabel;
class QTextEdit;
class TeskButton;
class TeskScrollBar;
class TeskSwitchButton;
class TeskTextBox;
// A forward declaration is enough for the pointers below, but deleting a validator needs its full
// type, so the destructor is defined in the source file.
class SlaveAddressRangeValidator;
class CommandOffsetValidator;
class ByteCntValidator;
class ContentValidator;

class I2CControlCustomWidget : public QWidget {
    Q_OBJECT
public:
    explicit I2CControlCustomWidget(QWidget* parent = nullptr);
    // Keeps a reference to calls, which must outlive the widget.
    I2CControlCustomWidget(boardpages::BoardCalls& calls, QWidget* parent = nullptr);
    ~I2CControlCustomWidget() override;

signals:
    // Carries no data; receivers look at the stored states instead.
    void notifyBtnStateChanged();

public slots:
    void ValidateAddressRange();
    void ValidateCommand();
    void ValidateByteCnd();
    void ValidateContent();
    void CheckApplyState();
    void ApplyBtnPressed();
    void ClearBtnPressed();

private:
    void buildForm();
    void switchMode();
    bool readMode() const;
    void showToast(bool success, const QString& message);
    // Writes the result into the field passed as state, so one routine serves the address, command
    // and byte count boxes.
    void validateBox(TeskTextBox* box, const QValidator& validator, int& state, const char* errorFormat);

    boardpages::BoardCalls& calls_;
    SlaveAddressRangeValidator* addressValidator_;
    CommandOffsetValidator* commandValidator_;
    ByteCntValidator* byteCntValidator_;
    ContentValidator* contentValidator_;
    // QValidator::State values held as int. They start out matching the initial form: address and
    // content are empty, hence Intermediate, while command "0" and byte count "1" are Acceptable.
    // Change a default text and its state together.
    int addressState_ = QValidator::Intermediate;
    int commandState_ = QValidator::Acceptable;
    int byteCntState_ = QValidator::Acceptable;
    int contentState_ = QValidator::Intermediate;
    TeskScrollBar* scrollBar_ = nullptr;

    // The widgets from here on are created by buildForm() and owned through Qt parents.
    TeskTextBox* addressEdit_ = nullptr;
    TeskTextBox* commandEdit_ = nullptr;
    TeskTextBox* byteCntEdit_ = nullptr;
    TeskSwitchButton* switchBtn_ = nullptr;
    // The whole column with title and hint, so that write mode hides all three at once.
    QWidget* byteCntWidget_ = nullptr;
    QLabel* contentTitle_ = nullptr;
    QTextEdit* contentEdit_ = nullptr;
    TeskButton* clearBtn_ = nullptr;
    TeskButton* applyBtn_ = nullptr;
};
