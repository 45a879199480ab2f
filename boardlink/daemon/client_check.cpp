/*
 * Two stateless checks for registering a client: one compares a queue's owner and mode bits with
 * its process's user, the other turns text into a pid.
 */
#include "client_check.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace boardlink::daemon {

std::string clientQueueProblem(const struct stat& queue, uid_t processOwner) {
    if (queue.st_uid != processOwner)
        return "owned by uid " + std::to_string(queue.st_uid) + ", the process runs as uid " +
               std::to_string(processOwner);
    if (queue.st_mode & (S_IWGRP | S_IWOTH)) return "writable by other users";
    return {};
}

int pidFromText(const std::string& text) {
    errno = 0;
    long value = std::strtol(text.c_str(), nullptr, 10);
    // Where long has 64 bits, "4294967297" sets no ERANGE; without the INT_MAX test the cast would
    // make it pid 1.
    if (errno == ERANGE || value <= 0 || value > INT_MAX) return 0;
    return static_cast<int>(value);
}

}  // namespace boardlink::daemon
