/*
 * Asks for a destination and a refresh interval and lets the user submit only when both are valid.
 * A trigger from a box, or from the event filter on the destination box, runs that box's
 * validation, which stores its state and emits refreshValidatorStateChanged; CheckSubmitState then
 * sets the Submit button from both states. Submitting hands the values out through acceptDialog,
 * while cancelling resets the boxes.
 */
#include "remoteservermonitoraddserverdialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "TeskButton.h"
#include "TeskTextBox.h"
#include "destinationurlvalidator.h"
#include "refreshintervalvalidator.h"
#include "remoteservermonitoreventfilter.h"
#include "server_list_load.h"

namespace {
const QString kDefaultInterval = QStringLiteral("60");
}

RemoteServerMonitorAddServerDialog::RemoteServerMonitorAddServerDialog(QWidget* parent)
    : TeskDialog(QStringLiteral("RemoteServerMonitorAddServerDialog"), parent),
      destinationValidator_(new DestinationURLValidator(this)),
      intervalValidator_(new RefreshIntervalValidator(serverMonitor::kMinRefreshInterval,
                                                      serverMonitor::kMaxRefreshInterval, this)),
      intervalState_(QValidator::Intermediate),
      destinationState_(QValidator::Intermediate),
      mainLayout_(new QVBoxLayout),
      buttonRow_(new QHBoxLayout),
      buttonGroup_(new QHBoxLayout),
      submit_(new TeskButton(this)),
      cancel_(new TeskButton(this)),
      destinationBox_(new TeskTextBox(this)),
      intervalBox_(new TeskTextBox(this)) {
    mainLayout_->setSpacing(12);
    mainLayout_->setContentsMargins(70, 0, 70, 0);
    buttonRow_->setSpacing(0);
    buttonGroup_->setSpacing(24);
    buttonGroup_->setContentsMargins(0, 0, 0, 0);
    submit_->setText(QStringLiteral("Submit"));
    submit_->setFixedSize(120, 32);
    // Matches the two states, which start as Intermediate; CheckSubmitState enables the button
    // later.
    submit_->setEnabled(false);
    cancel_->setText(QStringLiteral("Cancel"));
    cancel_->setFixedSize(120, 32);
    destinationBox_->setPlaceholderText(QStringLiteral("Destination URL to monitor"));
    destinationBox_->setMinimumHeight(32);
    intervalBox_->setPlaceholderText(QStringLiteral("Refresh Interval (seconds)"));
    intervalBox_->setMinimumHeight(32);
    // Set before the connections are made, so filling in the default does not itself run
    // ValidateRefreshInterval.
    intervalBox_->setEditText(kDefaultInterval);

    // The content goes in before the buttons, as both calls add their layout to the same centre
    // widget.
    GenerateDialogContent();
    GenerateDialogButton();

    // Gives the destination box a second route to validation besides its own TriggerValidator
    // signal.
    auto* filter = new RemoteServerMonitorEventFilter(this);
    destinationBox_->installEventFilter(filter);

    connect(submit_, &TeskButton::clicked, this, &RemoteServerMonitorAddServerDialog::onSubmit);
    connect(cancel_, &TeskButton::clicked, this, &RemoteServerMonitorAddServerDialog::onCancel);
    connect(intervalBox_, &TeskTextBox::TriggerValidator, this,
            &RemoteServerMonitorAddServerDialog::ValidateRefreshInterval);
    connect(destinationBox_, &TeskTextBox::TriggerValidator, this,
            &RemoteServerMonitorAddServerDialog::ValidateDestinationURL);
    connect(this, &RemoteServerMonitorAddServerDialog::refreshValidatorStateChanged, this,
            &RemoteServerMonitorAddServerDialog::CheckSubmitState);
    connect(filter, &RemoteServerMonitorEventFilter::notifyFilterEvent, this,
            &RemoteServerMonitorAddServerDialog::ValidateDestinationURL);
}

void RemoteServerMonitorAddServerDialog::GenerateDialogContent() {
    auto* title = new QLabel(QStringLiteral("Add New Address"), this);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: #248DFF; background-color: transparent;"));
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("contentwidget"));
    content->setStyleSheet(QStringLiteral("background-color: transparent;"));
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* boxes = new QVBoxLayout(content);
    boxes->setObjectName(QStringLiteral("vbox_buttons"));
    boxes->setSpacing(12);
    boxes->setContentsMargins(0, 0, 0, 0);
    boxes->addWidget(destinationBox_);
    boxes->addWidget(intervalBox_);
    mainLayout_->addWidget(title);
    mainLayout_->addWidget(content);
    AddBoxLayoutToCenterWidgetVertically(mainLayout_);
}

void RemoteServerMonitorAddServerDialog::GenerateDialogButton() {
    buttonGroup_->addWidget(submit_);
    buttonGroup_->addWidget(cancel_);
    // Equal expanding spacers on both sides keep the two buttons centred as the dialog widens.
    buttonRow_->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttonRow_->addLayout(buttonGroup_);
    buttonRow_->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    AddBoxLayoutToCenterWidgetVertically(buttonRow_);
}

namespace {

// One box against its validator: the state, the error line and the text.
int checkBox(TeskTextBox* box, const QValidator* validator, const QString& error) {
    const QString t = box->editText().trimmed();
    // A blank box is unfinished rather than wrong: it gets no new error, but Intermediate still
    // keeps Submit disabled.
    if (t.isEmpty()) return QValidator::Intermediate;
    // validate takes its text by reference and may change it, so it works on a copy and t stays as
    // the user's trimmed text.
    QString text = t;
    int pos = 0;
    const QValidator::State s = validator->validate(text, pos);
    // Intermediate counts as an error here too: an interval of "5" is shown the range message.
    // Accepted text is written back trimmed, so " 120 " becomes "120"; refused text stays as typed
    // for the user to correct.
    if (s == QValidator::Acceptable) {
        box->setErrorText(QString());
        box->setEditText(t);
    } else {
        box->setErrorText(error);
    }
    return s;
}

}  // namespace

void RemoteServerMonitorAddServerDialog::ValidateRefreshInterval() {
    // The limits in the message are typed in, not built from kMinRefreshInterval and
    // kMaxRefreshInterval, so a change to those constants needs one here as well.
    intervalState_ = checkBox(intervalBox_, intervalValidator_,
                              QStringLiteral("The value range must be within 30~86400"));
    emit refreshValidatorStateChanged();
}

void RemoteServerMonitorAddServerDialog::ValidateDestinationURL() {
    // The message quotes the text as it stands before checkBox runs; it is built each time but
    // shown only on failure.
    destinationState_ = checkBox(destinationBox_, destinationValidator_,
                                 QStringLiteral("Invalid Url %1").arg(destinationBox_->editText().trimmed()));
    emit refreshValidatorStateChanged();
}

// Needs both stored states, so a valid interval beside a blank destination leaves the button
// disabled. It reads no text itself, so a state must be stored before the signal is emitted.
void RemoteServerMonitorAddServerDialog::CheckSubmitState() {
    submit_->setEnabled(intervalState_ == QValidator::Acceptable && destinationState_ == QValidator::Acceptable);
}

void RemoteServerMonitorAddServerDialog::resetBoxes() {
    destinationBox_->editCleared();
    intervalBox_->editCleared();
    // Comes after editCleared, so the interval box ends up with the default rather than with what
    // that call leaves.
    intervalBox_->setEditText(kDefaultInterval);
}

// Reads the boxes directly, relying on checkBox having written the accepted text back trimmed. The
// signal goes out before accept(), so directly connected receivers run before the dialog finishes.
// Unlike onCancel, it does not reset the boxes.
void RemoteServerMonitorAddServerDialog::onSubmit() {
    bool ok = false;
    int interval = intervalBox_->editText().toInt(&ok, 10);
    // Text that is not a decimal int is passed on as 0, so receivers of acceptDialog can meet that
    // value.
    if (!ok) interval = 0;
    const QString destination = destinationBox_->editText();
    emit acceptDialog(destination, interval);
    accept();
}

void RemoteServerMonitorAddServerDialog::onCancel() {
    resetBoxes();
    reject();
}
