// One UEFI variable through efivarfs: "/sys/firmware/efi/efivars/<name>-<GUID>"
// holds the 32-bit attribute word followed by the variable's data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace boardio {

class EfiVars {
public:
    EfiVars(const char* guid, const char* name);

    // Reads the file (one read of at most the maximum size) into buffer,
    // never more than length bytes; lengthRead gets what the read returned.
    // Buffer lengths above the maximum size fail with EOVERFLOW unopened.
    bool GetVar(uint8_t* buffer, size_t length, size_t* lengthRead, int* error);
    // Writes buffer in one write. A variable marked immutable is made
    // writable for the write and marked immutable again on every way out.
    bool SetVar(const uint8_t* buffer, size_t length, int* error);
    // Reads the inode flags into flags; clears the immutable flag when set.
    // False when the flags could not be read or changed.
    bool EfiVarsMutable(int fd, unsigned int* flags);

    std::string path() const;
    uint32_t maxSize() const { return maxSize_; }

private:
    std::string guid_;
    std::string name_;
    uint32_t maxSize_;
};

}  // namespace boardio
