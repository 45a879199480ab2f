/*
 * Styles a tool button through one sheet whose rules match the ButtonStyle property by enumerator
 * name, which Q_ENUM makes possible: a button set to Error takes the [ButtonStyle=Error] rules. A
 * new style therefore needs an enumerator and its own rules here.
 */
#include "TeskButton.h"

TeskButton::TeskButton(QWidget* parent) : QToolButton(parent) {
    // Within each style the :disabled rule follows the :hover rule; at equal specificity the later
    // one wins, so keep that order.
    setStyleSheet(
        "TeskButton {border-radius: 14px;font: Segoe UI;font-size: 15px;font-weight:Semibold;}"
        "TeskButton[ButtonStyle=Importance] {border: 1px solid #006CE1;background-color: #006CE1;color: #FFFFFF;}"
        "TeskButton[ButtonStyle=Importance]:hover {border: 1px solid #0051A8;background-color: #0051A8;color: "
        "#FFFFFF;}"
        "TeskButton[ButtonStyle=Importance]:disabled {background-color: #666666;border: 1px solid #666666;color: "
        "#262626;}"
        "TeskButton[ButtonStyle=Basic] {border: 1px solid #248DFF;background-color: transparent;color: #248DFF;}"
        "TeskButton[ButtonStyle=Basic]:hover {border: 1px solid #006CE1;background-color: #006CE1;color: #FFFFFF;}"
        "TeskButton[ButtonStyle=Basic]:disabled {background-color: transparent;border: 1px solid #666666;color: "
        "#666666;}"
        "TeskButton[ButtonStyle=Error] {border: 1px solid #E75B4B;background-color: transparent;color: #E75B4B;}"
        "TeskButton[ButtonStyle=Error]:hover {border: 1px solid #E75B4B;background-color: #E75B4B;color: #FFFFFF;}"
        "TeskButton[ButtonStyle=Error]:disabled {background-color: transparent;border: 1px solid #666666;color: "
        "#666666;}");
}
