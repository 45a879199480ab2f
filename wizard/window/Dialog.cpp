/*
 * Builds the wizard's small notice window in code: one centred white-on-black label that fills a
 * frameless window kept on top. setText() and text() go straight to that label.
 */
#include "Dialog.h"

#include <QHBoxLayout>
#include <QLabel>

void Ui_Dialog::setupUi(QDialog* Dialog) {
    Dialog->setObjectName("Dialog");
    Dialog->setWindowTitle(QStringLiteral("Dialog"));
    Dialog->setWindowModality(Qt::WindowModal);
    Dialog->resize(293, 148);
    Dialog->setStyleSheet(QStringLiteral("background-color: rgb(24,42,57);"));
    // This later call wins over the window modality set above: it makes the dialog non-modal, so
    // the wizard stays usable while the notice is up.
    Dialog->setModal(false);
    horizontalLayout = new QHBoxLayout(Dialog);
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    label = new QLabel(Dialog);
    label->setObjectName("label");
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(
        QStringLiteral("background-color:#000000;color: rgb(255, 255, 255);font: 10pt \"Segoe UI\";"));
    horizontalLayout->addWidget(label);
}

Dialog::Dialog(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    ui.setupUi(this);
}

void Dialog::setText(const QString& text) { ui.label->setText(text); }
QString Dialog::text() const { return ui.label->text(); }
