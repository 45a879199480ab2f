/*
 * Defines the shared colours; the included extern declarations give them external linkage.
 */
#include "KitColors.h"

const QColor btnNormal(0, 108, 225);
const QColor btnHover(0, 81, 168);
const QColor btnHyperlink_Hover(97, 173, 255);
const QColor btnDisable(102, 102, 102);
const QColor textPrimary(245, 245, 245);
