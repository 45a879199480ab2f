#pragma once

#include <QHBoxLayout>
#include <QWidget>

// Puts `child` `offset` px in from the cell widget's leading edge through a
// layout, which mirrors it right to left as the view's direction asks.
inline void placeFromLeadingEdge(QWidget* cell, QWidget* child, int offset) {
    auto* row = new QHBoxLayout(cell);
    row->setSizeConstraint(QLayout::SetNoConstraint);  // the cell gives the size
    row->setContentsMargins(0, 0, 0, 0);
    row->addSpacing(offset);
    row->addWidget(child);
    row->addStretch();
}
