/*
 * Builds a dialog with a centred panel to which callers append layouts before running it. The
 * constructor creates the panel and both layouts first because SetBaseDialogUi uses them.
 */
#include "TeskDialog.h"

#include <QVBoxLayout>

TeskDialog::TeskDialog(QString name, QWidget* parent) : QDialog(parent, Qt::WindowFlags()) {
    centerWidget_ = new QWidget(this);
    dialogLayout_ = new QVBoxLayout(this);
    centerLayout_ = new QVBoxLayout(centerWidget_);
    SetBaseDialogUi(name);
    setStyleSheet("QDialog{ background-color: #000000;}QWidget#centerwidget{ background-color: #262626;}");
}

void TeskDialog::SetBaseDialogUi(QString name) {
    if (name.isEmpty()) setObjectName("TeskDialog");
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(0, 0);
    // The style sheet's QWidget#centerwidget rule matches this name; renaming one alone loses the
    // panel's colour.
    centerWidget_->setObjectName("centerwidget");
    centerWidget_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    centerWidget_->setMinimumSize(484, 244);
    centerLayout_->setSpacing(32);
    centerLayout_->setObjectName("verticalLayout_table");
    centerLayout_->setContentsMargins(24, 32, 24, 32);
    dialogLayout_->addWidget(centerWidget_, 0, Qt::AlignCenter);
}

void TeskDialog::AddBoxLayoutToCenterWidgetVertically(QBoxLayout* layout) { centerLayout_->addLayout(layout); }

// Looks up the ancestor on each run, so the dialog follows its current size. The dialog is a
// window, so its position has to be in screen coordinates, hence mapToGlobal.
int TeskDialog::exec() {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (w->objectName() == QLatin1String("contentwidget")) {
            resize(w->size());
            move(w->mapToGlobal(QPoint(0, 0)));
            break;
        }
    }
    return QDialog::exec();
}
