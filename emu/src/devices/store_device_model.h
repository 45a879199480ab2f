// The model of a device node whose state lives in the device store: it serves
// the node where the tree has it, and an injected "errno open" fault makes the
// open fail. File is the device's open file, built from the board.
#pragma once

#include <memory>
#include <string>

#include "device_store.h"
#include "emu/device.h"

namespace emu {

template <typename File>
class StoreDeviceModel final : public DeviceModel {
public:
    StoreDeviceModel(std::string devicePath, std::string stateName)
        : devicePath_(std::move(devicePath)), stateName_(std::move(stateName)) {}

    bool handles(const Board& board, const std::string& hostPath) const override {
        return hostPath == devicePath_ && board.exists(hostPath);
    }
    std::unique_ptr<DeviceFile> open(const Board& board, const std::string&, int, int* error) override {
        if (auto err = devstate::fault(board, stateName_, "errno", "open")) {
            *error = static_cast<int>(*err);
            return nullptr;
        }
        return std::make_unique<File>(board);
    }

private:
    std::string devicePath_;
    std::string stateName_;
};

}  // namespace emu
