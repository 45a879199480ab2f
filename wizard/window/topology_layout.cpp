/*
 * Computes the topology drawing's sizes first, then the positions and connector ends that depend
 * on them.
 */
#include "topology_layout.h"

TopologyLayout layoutTopology(int count, int width, int height) {
    TopologyLayout l;
    if (count <= 0) return l;
    const int n = count;
    // The width is shared by n devices and one display column. With 2 devices on 1000 × 600,
    // devices are 323 × 107 and displays 250 × 125.
    l.deviceWidth = (width - kGapX * (n + 1)) / (n + 1);
    l.deviceHeight = l.deviceWidth / 3;
    l.displayHeight = (height - 2 * l.deviceHeight - kGapY) / (n + 1);
    l.displayWidth = 2 * l.displayHeight;
    if (l.deviceWidth < l.displayWidth) {  // displays never wider than devices
        l.displayWidth = l.deviceWidth;
        l.displayHeight = l.deviceWidth / 2;
    }
    for (int i = 0; i < n; ++i) {
        l.deviceLeft.append(kGapX + l.displayWidth + i * (kGapX + l.deviceWidth));
        l.displayTop.append(2 * l.deviceHeight + kGapY + i * (kGapY + l.displayHeight));
    }
    for (int i = 0; i < n; ++i) {
        // Device 0 wraps round to the last one; a single device is its own predecessor.
        const int p = (i + n - 1) % n;
        l.primary.append({l.deviceLeft[i] + static_cast<int32_t>(l.deviceWidth * kPrimaryPoint), 2 * l.deviceHeight,
                          l.displayWidth, l.displayTop[i] + static_cast<int32_t>(l.displayHeight * 15.0 / 20.0)});
        // Dividing first drops the remainder: height 125 gives 6 * 5 = 30.
        l.failover.append({l.deviceLeft[p] + static_cast<int32_t>(l.deviceWidth * kFailoverPoint),
                           2 * l.deviceHeight, l.displayWidth, l.displayTop[i] + (l.displayHeight / 20) * 5});
    }
    return l;
}
