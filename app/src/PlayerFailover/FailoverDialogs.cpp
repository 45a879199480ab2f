/*
 * Fills two TeskDialog windows with centred content: a message panel whose icon, title and text
 * can change while it exists, and a question with fixed wording. Each constructor prepares its
 * layouts, then runs its Generate methods, which create the labels, fill the layouts and hand them
 * to the base class. The panel's setters write to labels made in that step. The question gives its
 * answer through QDialog's accept and reject.
 */
#include "FailoverDialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "TeskButton.h"

namespace {
constexpr const char* kErrorIcon = ":/resources/images/Error.png";
constexpr const char* kNoticeIcon = ":/resources/images/notice.png";
constexpr const char* kTitleStyle = "color: #248DFF; background-color: transparent;";

// The label has no parent yet; it gets one once the layout it is added to belongs to a widget.
QLabel* makeIcon(const char* path) {
    auto* label = new QLabel;
    label->setObjectName("icon");
    label->setPixmap(QPixmap(path));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet("background-color: transparent;");
    return label;
}

QLabel* makeTitle(const char* text) {
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(kTitleStyle);
    return label;
}
}  // namespace

ConfigDisplayDialog::ConfigDisplayDialog(QWidget* parent)
    : TeskDialog("ConfigDisplayDialog", parent), content_(new QVBoxLayout) {
    content_->setSpacing(12);
    content_->setContentsMargins(0, 0, 0, 0);
    GenerateDialogContent();
}

// Run once, by the constructor: another call would add a second set of labels and point the
// members at those. The panel starts with the failure look and an empty message.
void ConfigDisplayDialog::GenerateDialogContent() {
    icon_ = makeIcon(kErrorIcon);
    title_ = makeTitle("Connection Failed");
    title_->setObjectName("title");
    message_ = new QLabel;
    message_->setObjectName("message");
    message_->setAlignment(Qt::AlignCenter);
    message_->setStyleSheet("color: #CCCCCC; background-color: transparent;");
    message_->setWordWrap(true);
    content_->addWidget(icon_);
    content_->addWidget(title_);
    content_->addWidget(message_);
    AddBoxLayoutToCenterWidgetVertically(content_);
}

void ConfigDisplayDialog::setType(int type) {
    const bool notice = type == ConnectionInstructions;
    icon_->setPixmap(QPixmap(notice ? kNoticeIcon : kErrorIcon));
    // A pixmap does not tell which file it came from, so the path is kept as a property. It is
    // unset until the first call of setType.
    icon_->setProperty("picture", notice ? kNoticeIcon : kErrorIcon);
    title_->setText(notice ? "Connection Instructions" : "Connection Failed");
}

void ConfigDisplayDialog::setMessage(QString text) { message_->setText(text); }

PFODisableDialog::PFODisableDialog(QWidget* parent)
    : TeskDialog("PFODisableDialog", parent),
      content_(new QVBoxLayout),
      buttonRow_(new QHBoxLayout),
      buttonPair_(new QHBoxLayout),
      disable_(new TeskButton),
      cancel_(new TeskButton) {
    content_->setSpacing(12);
    content_->setContentsMargins(0, 0, 0, 0);
    buttonRow_->setSpacing(0);
    buttonPair_->setSpacing(24);
    buttonPair_->setContentsMargins(0, 0, 0, 0);
    GenerateDialogContent();
    GenerateDialogButton();
    // Both buttons end the dialog, so the caller can tell them apart by the dialog's result or by
    // its accepted and rejected signals.
    connect(disable_, &TeskButton::clicked, this, &QDialog::accept);
    connect(cancel_, &TeskButton::clicked, this, &QDialog::reject);
}

void PFODisableDialog::GenerateDialogContent() {
    content_->addWidget(makeIcon(kErrorIcon));
    content_->addWidget(makeTitle("Disable Player Failover"));
    AddBoxLayoutToCenterWidgetVertically(content_);
}

void PFODisableDialog::GenerateDialogButton() {
    disable_->setText("Disable");
    disable_->setObjectName("disableButton");
    disable_->setFixedSize(120, 32);
    disable_->SetButtonStyle(TeskButton::Error);
    cancel_->setText("Cancel");
    cancel_->setObjectName("cancelButton");
    cancel_->setFixedSize(120, 32);
    buttonPair_->addWidget(disable_);
    buttonPair_->addWidget(cancel_);
    // Equal expanding spacers on both sides keep the pair centred. The pair is 120 + 24 + 120 =
    // 264 wide, so a row of 464 leaves 100 on each side.
    buttonRow_->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttonRow_->addLayout(buttonPair_);
    buttonRow_->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    AddBoxLayoutToCenterWidgetVertically(buttonRow_);
}
