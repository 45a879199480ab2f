/*
 * Sets a fixed look in the constructor; the behaviour is QToolButton's own.
 */
#include "TeskTextIconButton.h"

TeskTextIconButton::TeskTextIconButton(QWidget* parent) : QToolButton(parent) {
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setStyleSheet("color: rgb(36, 141, 255); border: none;");
}
