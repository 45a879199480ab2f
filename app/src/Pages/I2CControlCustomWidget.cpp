/*
 * Runs single I2C reads and writes from a form. Each edit runs a validator whose result goes into
 * a state field, and notifyBtnStateChanged then leads to CheckApplyState(), which enables Apply
 * when address, command and the current mode's own field are acceptable. Apply parses the texts,
 * finds the bus for the address, does the transfer within the button handler and ends in a toast.
 * The mode lives in two places, the switch and the read-only flag of the content box, and
 * switchMode() brings them into line.
 */
#include "I2CControlCustomWidget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextEdit>
#include <QVBoxLayout>

#include "I2cTool.h"
#include "TeskButton.h"
#include "TeskScrollBar.h"
#include "TeskSwitchButton.h"
#include "TeskTextBox.h"
#include "TeskToast.h"

namespace {

// The filled look marks the content box as output; switchMode() swaps it for the outlined
// kWriteLook when the box becomes editable.
const char* const kReadLook =
    "color: #F5F5F5; placeholder-text-color: #666666;background-color: #262626;border:1px solid transparent; "
    "border-radius: 4px;";
const char* const kWriteLook = "color: #F5F5F5;background-color: transparent;border:1px solid #F5F5F5; border-radius: 4px;";

QLabel* title(const QString& text, const char* name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setPointSize(12);
    font.setBold(true);
    label->setFont(font);
    return label;
}

QLabel* hint(const QString& text, const char* name, const char* style, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setStyleSheet(style);
    return label;
}

TeskTextBox* box(const char* name, const QString& text, QWidget* parent) {
    auto* b = new TeskTextBox(parent);
    b->setObjectName(name);
    b->setEditText(text);
    return b;
}

// One column of the top row: title, input, hint under each other.
QWidget* column(QWidget* parent, const char* name, std::initializer_list<QWidget*> parts) {
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    for (QWidget* p : parts) {
        // The parts arrive as children of the top row. Moving them under w makes them hide
        // together with it, which switchMode() needs for the byte count column.
        p->setParent(w);
        l->addWidget(p);
    }
    // Takes the spare height, so titles and inputs line up across columns whose contents differ in
    // height.
    l->addStretch(1);
    return w;
}

}  // namespace

I2CControlCustomWidget::I2CControlCustomWidget(QWidget* parent) : I2CControlCustomWidget(boardpages::facadeCalls(), parent) {}

I2CControlCustomWidget::I2CControlCustomWidget(boardpages::BoardCalls& calls, QWidget* parent)
    : QWidget(parent),
      calls_(calls),
      addressValidator_(new SlaveAddressRangeValidator()),
      commandValidator_(new CommandOffsetValidator()),
      byteCntValidator_(new ByteCntValidator()),
      contentValidator_(new ContentValidator()) {
    // Must come first, because the connects below use the widgets it creates. The texts it fills
    // in reach no validator of this page, as nothing is connected yet, so the state fields need
    // start values that fit those texts.
    buildForm();
    connect(switchBtn_, &TeskSwitchButton::notifySwitchValueChanged, this, &I2CControlCustomWidget::switchMode);
    connect(addressEdit_, &TeskTextBox::TriggerValidator, this, &I2CControlCustomWidget::ValidateAddressRange);
    connect(commandEdit_, &TeskTextBox::TriggerValidator, this, &I2CControlCustomWidget::ValidateCommand);
    connect(byteCntEdit_, &TeskTextBox::TriggerValidator, this, &I2CControlCustomWidget::ValidateByteCnd);
    connect(contentEdit_, &QTextEdit::textChanged, this, &I2CControlCustomWidget::ValidateContent);
    // The signal loops back to this same widget: the validating slots emit it instead of calling
    // CheckApplyState() themselves, and outside listeners can use it too.
    connect(this, &I2CControlCustomWidget::notifyBtnStateChanged, this, &I2CControlCustomWidget::CheckApplyState);
    connect(applyBtn_, &QAbstractButton::pressed, this, &I2CControlCustomWidget::ApplyBtnPressed);
    connect(clearBtn_, &QAbstractButton::pressed, this, &I2CControlCustomWidget::ClearBtnPressed);
}

I2CControlCustomWidget::~I2CControlCustomWidget() {
    // The validators were created without a parent, so Qt does not delete them; the child widgets
    // are left to the QWidget destructor.
    delete addressValidator_;
    delete commandValidator_;
    delete byteCntValidator_;
    delete contentValidator_;
}

void I2CControlCustomWidget::buildForm() {
    setObjectName("I2CControlCustomWidget");
    setWindowTitle("Form");
    resize(1008, 510);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    // The bottom margin of the other pages with buttons below their content.
    outer->setContentsMargins(0, 32, 40, 24);

    auto* top = new QWidget(this);
    top->setObjectName("TopWidget");
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setSpacing(40);
    topLayout->setContentsMargins(0, 0, 0, 0);
    addressEdit_ = box("addressEdit", QString(), top);
    commandEdit_ = box("commandEdit", "0", top);
    byteCntEdit_ = box("byteCntEdit", "1", top);
    switchBtn_ = new TeskSwitchButton(top);
    switchBtn_->setObjectName("switchBtn");
    switchBtn_->setSwitchText("Read", "Write");
    switchBtn_->setMinimumHeight(32);
    // False means read. It has to agree with the read-only flag set on the content box below,
    // since some methods ask the switch and others ask the box.
    switchBtn_->setSwitchValue(false);
    topLayout->addWidget(column(top, "AddressWidget",
                                {title("Address", "label", top), addressEdit_,
                                 hint("0x08 ~ 0x77", "label_7", "padding: 3px 0px 0px 0px;", top)}), 1);
    topLayout->addWidget(column(top, "CommandWidget",
                                {title("Command / offset", "label_2", top), commandEdit_,
                                 hint("0 ~ 255", "label_8", "padding: 3px 0px 0px 0px;", top)}), 1);
    topLayout->addWidget(column(top, "SwitchWidget",
                                {title("Read / Write", "label_3", top), switchBtn_, hint("", "label_10", "", top)}), 1);
    byteCntWidget_ = column(top, "ByteCntWidget",
                            {title("# of Byte", "byteCntTitle", top), byteCntEdit_,
                             hint("1 ~ 255", "byteCntHint", "padding: 3px 0px 0px 0px;", top)});
    // Hidden in write mode without giving up its place.
    QSizePolicy keep = byteCntWidget_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    byteCntWidget_->setSizePolicy(keep);
    topLayout->addWidget(byteCntWidget_, 1);
    outer->addWidget(top);

    auto* center = new QWidget(this);
    center->setObjectName("CenterWidget");
    auto* centerLayout = new QVBoxLayout(center);
    centerLayout->setContentsMargins(0, 32, 0, 0);
    auto* heads = new QHBoxLayout();
    contentTitle_ = new QLabel("Read data", center);
    contentTitle_->setObjectName("label_5");
    heads->addWidget(contentTitle_);
    heads->addStretch(1);
    auto* splitHint = new QLabel("*Please split data by space", center);
    splitHint->setObjectName("label_6");
    heads->addWidget(splitHint);
    centerLayout->addLayout(heads);
    contentEdit_ = new QTextEdit(center);
    contentEdit_->setObjectName("ContentEdit");
    contentEdit_->setPlaceholderText("Please click 'Apply' to load the values.");
    contentEdit_->setReadOnly(true);
    contentEdit_->setStyleSheet(kReadLook);
    scrollBar_ = new TeskScrollBar(Qt::Vertical, this);
    // Installing the bar hands it to the text edit, which from then on owns it in place of this
    // page.
    contentEdit_->setVerticalScrollBar(scrollBar_);
    centerLayout->addWidget(contentEdit_);
    // Only this part has a stretch factor, so extra page height goes to the content box.
    outer->addWidget(center, 1);

    auto* bottom = new QWidget(this);
    bottom->setObjectName("BottomWidget");
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 32, 0, 0);
    bottomLayout->setSpacing(20);
    bottomLayout->addStretch(1);
    clearBtn_ = new TeskButton(bottom);
    clearBtn_->setObjectName("ClearBtn");
    clearBtn_->setText("Clear");
    clearBtn_->SetButtonStyle(TeskButton::Importance);
    applyBtn_ = new TeskButton(bottom);
    applyBtn_->setObjectName("ApplyBtn");
    applyBtn_->setText("Apply");
    applyBtn_->SetButtonStyle(TeskButton::Basic);
    // The address starts empty, so there is nothing valid to apply yet.
    applyBtn_->setEnabled(false);
    for (TeskButton* b : {clearBtn_, applyBtn_}) {
        b->setMinimumSize(160, 28);
        bottomLayout->addWidget(b);
    }
    outer->addWidget(bottom);
    auto* toast = new QWidget(this);
    toast->setObjectName("ToastWidget");
    outer->addWidget(toast);
}

// Tells which mode the form is set up for, which can differ from the switch until switchMode() has
// run.
bool I2CControlCustomWidget::readMode() const { return contentEdit_->isReadOnly(); }

void I2CControlCustomWidget::switchMode() {
    const bool write = switchBtn_->getSwitchValue();
    // Each branch acts only when the switch and the form disagree. A repeated notification with
    // the same value therefore does not wipe bytes that were already typed.
    if (write && readMode()) {
        // Drops an earlier read result, so the bytes sent are ones entered in write mode. The way
        // back to read mode keeps the text.
        contentEdit_->clear();
        contentEdit_->setStyleSheet(kWriteLook);
        byteCntWidget_->hide();
        contentEdit_->setReadOnly(false);
    } else if (!write && !readMode()) {
        contentEdit_->setStyleSheet(kReadLook);
        byteCntWidget_->show();
        contentEdit_->setReadOnly(true);
    }
    // The mode decides which state field counts, so a switch can change the button with no edit at
    // all: with a valid address, a valid byte count and contentState_ Intermediate, Apply is on
    // for read and off for write.
    CheckApplyState();
}

void I2CControlCustomWidget::validateBox(TeskTextBox* box, const QValidator& validator, int& state,
                                         const char* errorFormat) {
    QString text = box->editText();
    // Empty text skips the validator and leaves the box's error text alone. It counts as
    // Intermediate, which is enough to keep Apply off without calling the input wrong.
    if (text.isEmpty()) {
        state = QValidator::Intermediate;
    } else {
        // validate() takes its text by non-const reference and may change it, so it gets a copy
        // and the message keeps what the user typed.
        QString input = text;
        int pos = 0;
        state = validator.validate(input, pos);
        // Intermediate from the validator is shown as an error as well. A rejected "zz" in the
        // address box gives "Invalid address zz", and an accepted text clears the message.
        box->setErrorText(state == QValidator::Acceptable ? QString() : QString(errorFormat).arg(text));
    }
    emit notifyBtnStateChanged();
}

void I2CControlCustomWidget::ValidateAddressRange() {
    validateBox(addressEdit_, *addressValidator_, addressState_, "Invalid address %1");
}

void I2CControlCustomWidget::ValidateCommand() {
    validateBox(commandEdit_, *commandValidator_, commandState_, "Invalid comment/offset %1");
}

void I2CControlCustomWidget::ValidateByteCnd() {
    validateBox(byteCntEdit_, *byteCntValidator_, byteCntState_, "Invalid byteCnt %1");
}

void I2CControlCustomWidget::ValidateContent() {
    // Runs on every textChanged, so also when a read result is put into the box; contentState_
    // changes then too, but CheckApplyState() ignores it in read mode.
    QString text = contentEdit_->toPlainText();
    int pos = 0;
    contentState_ = contentValidator_->validate(text, pos);
    emit notifyBtnStateChanged();
}

void I2CControlCustomWidget::CheckApplyState() {
    const bool common = addressState_ == QValidator::Acceptable && commandState_ == QValidator::Acceptable;
    // Only the field used by the current mode counts: the content when writing, the byte count
    // when reading. A bad value in the other one does not block Apply.
    const int modeState = switchBtn_->getSwitchValue() ? contentState_ : byteCntState_;
    applyBtn_->setEnabled(common && modeState == QValidator::Acceptable);
}

void I2CControlCustomWidget::ClearBtnPressed() {
    addressEdit_->editCleared();
    commandEdit_->editCleared();
    byteCntEdit_->editCleared();
    // Fires textChanged if there was text to remove, which brings contentState_ up to date through
    // ValidateContent(). The mode stays as it is.
    contentEdit_->clear();
}

void I2CControlCustomWidget::ApplyBtnPressed() {
    namespace i2c = boardpages::i2c;
    // Off while the transfer runs; the last line turns it on again after success and failure
    // alike.
    applyBtn_->setEnabled(false);
    // The fields are not checked again here; parsing relies on CheckApplyState() having kept the
    // button off for bad input.
    const unsigned address = i2c::encodeAddress(addressEdit_->editText());
    const unsigned command = i2c::parseDecimal(commandEdit_->editText());
    if (switchBtn_->getSwitchValue()) {
        std::vector<uint8_t> bytes = i2c::parseData(contentEdit_->toPlainText());
        // Preset for the case that no bus is found: the transfer is skipped and the status check
        // below reports this value like any other failure.
        uint32_t status = boardpages::kStatusDeviceNotFound;
        if (auto bus = i2c::findBus(calls_, address))
            status = calls_.I2CWriteTransfer(*bus, address, command, bytes.data(), static_cast<unsigned>(bytes.size()));
        if (status == boardpages::kStatusSuccess)
            showToast(true, QString());
        else
            showToast(false, i2c::statusWord(status));
    } else {
        const unsigned count = i2c::parseDecimal(byteCntEdit_->editText());
        // The buffer must hold the number of bytes asked for, so a count of 16 allocates 16 zeroed
        // bytes before the call.
        std::vector<uint8_t> bytes(count, 0);
        // The bus is dereferenced only inside this branch, as the lookup can come back empty.
        if (auto bus = i2c::findBus(calls_, address)) {
            uint32_t status = calls_.I2CReadTransfer(*bus, address, command, bytes.data(), count, count);
            if (status == boardpages::kStatusSuccess) {
                // Only a successful read replaces the text; after a failure the earlier content
                // stays visible next to the error toast.
                contentEdit_->setText(i2c::formatBytes(bytes));
                showToast(true, QString());
            } else {
                showToast(false, i2c::statusWord(status));
            }
        } else {
            showToast(false, i2c::statusWord(boardpages::kStatusDeviceNotFound));
        }
    }
    applyBtn_->setEnabled(true);
}

// The message appears only on failure, as in "Apply failed : " followed by the status word;
// success ignores it, so callers pass an empty string.
void I2CControlCustomWidget::showToast(bool success, const QString& message) {
    if (success)
        TeskToast::showToast(":/resources/images/toast_success.png", "Applied successfully.",
                             "background-color: #1E481F; color: #F5F5F5; padding: 12px 0px 0px 50px; border: 1px solid "
                             "#6FC371; border-radius: 4px;",
                             this, -20, 95);
    else
        TeskToast::showToast(":/resources/images/toast_error.png", QString("Apply failed : %1").arg(message),
                             "background-color: #5A140C; color: #F5F5F5; padding: 12px 0px 0px 50px; border: 1px solid "
                             "#E75B4B; border-radius: 4px;",
                             this, -20, 95);
}
