// Where the topology drawing puts devices, displays and connectors: devices
// in a row along the top, one display per device down the left side, each
// display joined to its device (primary) and to the device before it
// (failover) by an L-shaped connector.
#pragma once

#include <QList>
#include <cstdint>

struct AnimationCoordinates {
    int32_t x1 = 0, y1 = 0;  // top of the vertical leg, under the device picture
    int32_t x2 = 0, y2 = 0;  // end of the horizontal leg, on the display's right border
};

struct TopologyLayout {
    int deviceWidth = 0, deviceHeight = 0, displayWidth = 0, displayHeight = 0;
    QList<int> deviceLeft;  // X(i)
    QList<int> displayTop;  // Y(i)
    QList<AnimationCoordinates> primary, failover;
};

inline constexpr int kGapX = 10;
inline constexpr int kGapY = 10;
// Connection points on the 935-pixel-wide device picture.
inline constexpr double kPrimaryPoint = 320.0 / 935.0;
inline constexpr double kFailoverPoint = 720.0 / 935.0;

// Integer layout for `count` devices on a view of width × height; empty for
// no devices.
TopologyLayout layoutTopology(int count, int width, int height);
