/*
 * Builds one row of a list of pictures and turns its clicks into work on the picture's file or
 * into signals. setupUi creates the widgets and connects their slots by name, then the constructor
 * decides which of them show. Opening and deleting use the path from trustedPath, which is empty
 * unless the record matches the data folder. A rename swaps the label for the line edit; the typed
 * text passes saved::checkNewName before renameclicked goes out, and the receiver of that signal
 * reports back whether the new name holds.
 */
#include "Form2.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "XMLReadWriteController.h"
#include "platform/host.h"
#include "saved_names.h"
#include "window_hooks.h"

namespace {

// An enabled button under the mouse matches both :enabled and :hover. With equal weight the later
// rule wins, so :hover has to stay last in the sheet.
const char* kOutline =
    ":enabled{color:#248DFF;font: 9pt \"Segoe UI Reg\";height:25px;border:1px solid #248DFF; }\n"
    ":disabled{color:#666666;font: 9pt \"Segoe UI Reg\";background-color:rgb(71, 88, 108);height:25px;"
    "border:#666666;border-left:0px;\nborder-top:0px;\nborder-bottom:0px;}\n"
    ":hover {\nbackground-color:#006CE1;color:#FFFFFF;\n}\n";
const char* kFilled =
    ":enabled{color:#FFFFFF;font: 9pt \"Segoe UI Reg\";background-color: #006CE1;height:25px;border-left:0px;\n"
    "border-top:0px;\nborder-bottom:0px;}\n:disabled{color:#262626;font: 9pt \"Segoe UI Reg\";"
    "background-color:#666666;height:25px;border-left:0px;\nborder-top:0px;\nborder-bottom:0px;}\n"
    ":hover {\ncolor:#FFFFFF;\nbackground-color:#0051A8;border-left:0px;\nborder-top:0px;\nborder-bottom:0px;\n}";

QSpacerItem* hSpacer() { return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum); }
// After each button: the gap to the next one, and the last one's margin.
QSpacerItem* buttonGap() { return new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum); }

}  // namespace

void Ui_Form2::setupUi(QWidget* Form2) {
    Form2->setObjectName("Form2");
    Form2->resize(896, 66);
    Form2->setWindowTitle(QStringLiteral("Form"));
    Form2->setStyleSheet(
        QStringLiteral("background-color: #181818;\ncolor: rgb(255, 255, 255);\nfont: 10pt \"Segoe UI\";"));
    gridLayout = new QGridLayout(Form2);
    gridLayout->setObjectName("gridLayout");
    gridLayout->setVerticalSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    horizontalWidget = new QWidget(Form2);
    horizontalWidget->setObjectName("horizontalWidget");
    horizontalLayout = new QHBoxLayout(horizontalWidget);
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    // Made without a parent; addLayout below hands it to horizontalLayout, which then owns it.
    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setSpacing(0);
    label = new QLabel(QStringLiteral("TextLabel"), horizontalWidget);
    label->setObjectName("label");
    label->setStyleSheet(
        QStringLiteral("border-right:0px;\nborder-bottom:0px;\nmargin-left:10px;\nfont: 9pt \"Segoe UI Reg\";"));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setMargin(0);
    label->setIndent(0);
    verticalLayout->addWidget(label);
    horizontalLayout->addLayout(verticalLayout);
    verticalLayout_2 = new QVBoxLayout();
    verticalLayout_2->setObjectName("verticalLayout_2");
    lineEdit = new QLineEdit(QStringLiteral("Edit Text"), horizontalWidget);
    lineEdit->setObjectName("lineEdit");
    lineEdit->setStyleSheet(QStringLiteral("font: 9pt \"Segoe UI Reg\";"));
    lineEdit->setMaxLength(60);
    verticalLayout_2->addWidget(lineEdit);
    label_2 = new QLabel(QStringLiteral("Use Max 30 charactor with alphabets"), horizontalWidget);
    label_2->setObjectName("label_2");
    label_2->setStyleSheet(QStringLiteral("color:rgb(239, 41, 41);\nfont: 8pt \"Segoe UI Reg\";"));
    verticalLayout_2->addWidget(label_2);
    horizontalLayout->addLayout(verticalLayout_2);
    horizontalLayout->addItem(hSpacer());
    // Appends in call order, so the calls below fix the order on screen. A button takes 90 to 120
    // pixels and its gap 10, so the three need at least 3 * (90 + 10) = 300 pixels.
    auto button = [&](const char* name, const char* text, const char* style) {
        auto* b = new QPushButton(QString::fromLatin1(text), horizontalWidget);
        b->setObjectName(name);
        // Room around the words: the style sheets leave no padding.
        b->setMinimumSize(90, 30);
        b->setMaximumSize(120, 30);
        b->setStyleSheet(QString::fromLatin1(style));
        horizontalLayout->addWidget(b);
        horizontalLayout->addItem(buttonGap());
        return b;
    };
    delete_ = button("delete_", "Delete", kOutline);
    rename = button("rename", "Rename", kOutline);
    pushButton = button("pushButton", "View", kFilled);
    gridLayout->addWidget(horizontalWidget, 0, 0);
    // Connects slots to children by object name, so it must come after the last setObjectName. The
    // name "delete_" plus "_clicked" is why that slot is spelled on_delete__clicked. A changed
    // object name loses its slot without a compile error.
    QMetaObject::connectSlotsByName(Form2);
}

Form2::Form2(ImageData data, bool withButtons, QWidget* parent) : QWidget(parent), data_(std::move(data)) {
    ui.setupUi(this);
    if (data_.name.empty()) {
        ui.label->hide();
        ui.label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    ui.pushButton->setVisible(withButtons);
    ui.rename->setVisible(withButtons);
    ui.delete_->setVisible(withButtons);
    ui.label->setText(QString::fromStdString(data_.name));
    // The editor and its error text stay hidden until on_rename_clicked or a refused name shows
    // them.
    ui.lineEdit->hide();
    ui.label_2->hide();
}

Form2::~Form2() = default;

QString Form2::trustedPath() const {
    if (!saved::recordInFolder(data_, data::XMLReadWriteController::dataFolder())) return QString();
    return QString::fromStdString(data_.path);
}

void Form2::on_pushButton_clicked() {
    const QString path = trustedPath();
    // A record that does not match the data folder gives an empty path, and View then does
    // nothing.
    if (path.isEmpty()) return;
    if (windowHooks().openFile) windowHooks().openFile(path);
}

void Form2::on_rename_clicked() {
    ui.lineEdit->setText(ui.label->text());
    ui.lineEdit->show();
    ui.label->hide();
    ui.lineEdit->setFocus();
}

void Form2::on_lineEdit_editingFinished() {
    // Hiding the line edit takes the focus away, which can make Qt emit editingFinished once more.
    // The widget already counts as hidden by then, so one edit does not ask for two renames.
    if (ui.lineEdit->isHidden()) return;
    const saved::NameCheck check = saved::checkNewName(ui.lineEdit->text());
    switch (check.problem) {
    case saved::NameProblem::Empty:
        if (windowHooks().warning) windowHooks().warning(QStringLiteral("Saved Topology"), check.message);
        return;
    case saved::NameProblem::TooLong:
    case saved::NameProblem::AllSpecial:
    case saved::NameProblem::NotAFileName:
        // The editor stays open with the typed text, so the operator can correct it; the next
        // accepted name hides the message.
        ui.label_2->setText(check.message);
        ui.label_2->show();
        return;
    case saved::NameProblem::None:
        break;
    }
    ui.label_2->hide();
    bool ok = false;
    // The receiver answers through a pointer to this local, so it must be connected directly: a
    // queued call would run after ok is gone. If nobody sets ok, it stays false and the label goes
    // back to the old name.
    emit renameclicked(check.fileName, data_.name, &ok);
    ui.lineEdit->hide();
    ui.label->show();
    ui.label->setText(ok ? check.fileName : QString::fromStdString(data_.name));
}

void Form2::on_delete__clicked() {
    // A row without a path stops here, so deleteclicked is not emitted for it either.
    if (data_.path.empty()) {
        qWarning("Image Path is empty, Image Name [%s]", data_.name.c_str());
        return;
    }
    // Only a picture of ours is deleted; the record goes either way.
    const QString path = trustedPath();
    if (!path.isEmpty()) platform::host().unlink(path.toStdString());
    emit deleteclicked(QString::fromStdString(data_.name));
}
