// The get/set steps both GPIO families share; they differ only in which
// driver values they serve, their log tag and how many lines they store.
#pragma once

namespace boardio::gpioline {

struct Family {
    const char* tag;
    bool (*serves)(int driver);
    int (*configUpdate)(int driver);
};

int query(const Family& f, unsigned int gpioId, int driver);
int getDirection(const Family& f, unsigned int gpioId, bool* isInput, int driver);
int getLevel(const Family& f, unsigned int gpioId, bool* high, int driver);
int setDirection(const Family& f, unsigned int gpioId, bool input, int driver);
int setLevel(const Family& f, unsigned int gpioId, bool high, int driver);

}  // namespace boardio::gpioline
