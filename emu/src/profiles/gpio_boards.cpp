/*
 * Builds the boards with GPIO chips. Each build function first calls common for the directories,
 * DMI ids, NVRAM variable and firmware options, then adds its chips with a first line number and a
 * line count.
 */
#include "gpio_boards.h"

#include <string>

#include "emu/efivars.h"
#include "emu/fwsetup.h"
#include "emu/gpio_chips.h"

namespace emu::boards {
namespace {

void dmiIds(const Board& board, const std::string& boardName) {
    const std::string id = "/sys/class/dmi/id/";
    board.writeFile(id + "board_vendor", "Brivanta\n");
    board.writeFile(id + "board_name", boardName + "\n");
    board.writeFile(id + "board_version", "1.0\n");
    // Readable by the owner only, as Linux exposes the real serial number.
    board.writeFile(id + "board_serial", "BV2307000123\n", 0400);
    board.writeFile(id + "bios_version", "KYB20.R1.07\n");
}

// GpioExpansion as the firmware keeps it: attribute word, its own header
// fields, 8 direction bytes, 8 level bytes, reserved space.
void gpioNvram(const Board& board) {
    // 4 attribute bytes, 16 of header, 8 directions, 8 levels and 224 reserved make 260. The zero
    // fill also supplies the upper attribute bytes and the levels at 28 to 35.
    std::string image(260, '\0');
    image[0] = 0x07;  // non-volatile, boot service and runtime access
    // Gives 0xA4 to 0xB3, a recognisable pattern: a writer that disturbs the header shows up.
    for (size_t i = 4; i < 20; ++i) image[i] = static_cast<char>(0xA0 + i);
    for (size_t i = 20; i < 28; ++i) image[i] = 1;
    // The mask wraps the pattern at offset 256, which holds 0 again.
    for (size_t i = 36; i < image.size(); ++i) image[i] = static_cast<char>(i & 0xff);
    addEfiVariable(board, "GpioExpansion-021db5b0-23d8-4b41-9bca-6f0a2a412fff", image);
}

void common(const Board& board, const std::string& boardName) {
    board.mkdirs("/usr/lib/Brivanta");
    board.mkdirs("/var/log/brivanta");
    board.mkdirs("/sys/class/gpio");
    dmiIds(board, boardName);
    gpioNvram(board);
    fwsetup::addBoardOptions(board);
}

}  // namespace

void ecGpioBoard(const Board& board) {
    common(board, "KYB-EC5125");
    addGpioChip(board, "/sys/devices/platform/gpio_it5125", 0, 8);
}

void sioGpioBoard(const Board& board) {
    common(board, "KYB-S6116");
    addGpioChip(board, "/sys/devices/platform/gpio-nct6116d.2576", 0, 64);
}

void vordanGpioBoard(const Board& board) {
    common(board, "VORDAN");
    addGpioChip(board, "/sys/devices/pci0000:00/0000:00:1f.4/i2c-0/0-0040/gpio_it8013", 0, 8);
    // Starts at 8, right after the expander's eight lines, and runs to 23; the ranges of two chips
    // must not overlap.
    addGpioChip(board, "/sys/devices/platform/gpio-nct6116d.2576", 8, 16);
    // Has to follow common, which sets up the firmware options.
    fwsetup::setOption(board, "LPTToGPIOMode", 1);
}

std::vector<Profile> gpioBoardProfiles() {
    return {
        {"ec-gpio", "EC board: GPIO chip gpio_it5125 (0..7), GPIO NVRAM variable, DMI ids", ecGpioBoard},
        {"sio-gpio", "Super I/O board: GPIO chip gpio-nct6116d (0..63), GPIO NVRAM variable, DMI ids", sioGpioBoard},
        {"vordan-gpio", "IT8013 expander (0..7) and Super I/O extension lines (8..23) in GPIO mode, NVRAM, DMI ids",
         vordanGpioBoard},
    };
}

}  // namespace emu::boards
