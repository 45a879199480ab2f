// The failover page's two dialogs: the cabling message panel and the
// question before failover is switched off.
#pragma once

#include "TeskDialog.h"

class QLabel;
class QVBoxLayout;
class QHBoxLayout;
class TeskButton;

enum ConfigDisplayType { ConnectionFailed = 0, ConnectionInstructions = 1 };

class ConfigDisplayDialog : public TeskDialog {
    Q_OBJECT
public:
    explicit ConfigDisplayDialog(QWidget* parent = nullptr);
    void GenerateDialogContent();
    // 1 the instructions look, any other value the failure look.
    void setType(int type);
    void setMessage(QString text);

    QLabel* iconLabel() const { return icon_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* messageLabel() const { return message_; }

private:
    QVBoxLayout* content_;
    QLabel* icon_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* message_ = nullptr;
};

class PFODisableDialog : public TeskDialog {
    Q_OBJECT
public:
    explicit PFODisableDialog(QWidget* parent = nullptr);
    void GenerateDialogContent();
    void GenerateDialogButton();

    TeskButton* disableButton() const { return disable_; }
    TeskButton* cancelButton() const { return cancel_; }

private:
    QVBoxLayout* content_;
    QHBoxLayout* buttonRow_;
    QHBoxLayout* buttonPair_;
    TeskButton* disable_;
    TeskButton* cancel_;
};
