// Where the slider row's value hint goes: over the value's share of the
// slider's width, centred, never left of the row.
#pragma once

inline int sliderHintX(int value, int minimum, int maximum, int sliderWidth, int rowX, int hintWidth) {
    // An empty range has no share to take: the hint stays at the start.
    const double ratio = maximum == minimum ? 0.0 : double(value - minimum) / double(maximum - minimum);
    const int x = int(sliderWidth * ratio + rowX) - hintWidth / 2;
    return x < 0 ? 0 : x;
}
