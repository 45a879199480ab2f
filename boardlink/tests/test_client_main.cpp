// A client process for the tests: libboardlink.so through its handle
// interface, one step per argument, one output line per step.
//   create | dispose | ready | wait (until standard input closes)
//   beep:FREQ:MS | str:ID:SIZE (into a 0xAA-filled buffer; prints the bytes
//   up to and including the first one after the string)
//   wdtstart:SERVICE:DELAY:CLEAR:RESET | wdtstop
//   model (_IsModelSupported) | readyretry (registers, retrying for up to
//   10 s while no daemon answers) | strloop:COUNT (board strings 1 to 3 in
//   turn; each must equal the first answer of its id)
// As an attacker, on queue names the test passes whole:
//   post:QUEUE:TEXT:COUNT (COUNT blocking sends of TEXT)
//   postrange:QUEUE:FIRST:COUNT (the numbers FIRST to FIRST+COUNT-1)
//   squat:QUEUE (creates the queue open to everyone, mode 0666)
#include <fcntl.h>
#include <mqueue.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>

#include "boardlink/boardlink.h"

int main(int argc, char** argv) {
    // Never outlive the test that started it (set here, after any change of
    // user, which would clear it).
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    void* handle = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string step = argv[i];
        if (step == "create") {
            handle = CreateTeskCHwIoManagerApiClass();
            std::printf("create=%d\n", handle ? 1 : 0);
        } else if (step == "dispose") {
            DisposeTeskCHwIoMgrApiClass(handle);
            handle = nullptr;
            std::printf("dispose\n");
        } else if (step == "ready") {
            bool flag = false;
            int r = _IsBridgeServiceReady(handle, &flag);
            std::printf("ready=%d flag=%d\n", r, flag ? 1 : 0);
        } else if (step == "wait") {
            std::printf("waiting\n");
            std::fflush(stdout);
            char c;
            while (::read(0, &c, 1) > 0) {
            }
        } else if (step.rfind("beep:", 0) == 0) {
            unsigned freq = 0, ms = 0;
            std::sscanf(step.c_str(), "beep:%u:%u", &freq, &ms);
            auto start = std::chrono::steady_clock::now();
            int r = _Beep(handle, freq, ms);
            long long took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
            std::printf("beep=%d took=%lld\n", r, took);
        } else if (step.rfind("str:", 0) == 0) {
            int id = 0;
            unsigned size = 0;
            std::sscanf(step.c_str(), "str:%d:%u", &id, &size);
            unsigned char buffer[64];
            std::memset(buffer, 0xAA, sizeof buffer);
            unsigned length = size;
            int r = _HwmBoardStrGetData(handle, id, reinterpret_cast<char*>(buffer), &length);
            std::string bytes;
            for (size_t k = 0; k < sizeof buffer; ++k) {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%02x", buffer[k]);
                bytes += hex;
                if (buffer[k] == 0xAA) break;
            }
            std::printf("str=%d length=%u bytes=%s\n", r, length, bytes.c_str());
        } else if (step.rfind("wdtstart:", 0) == 0) {
            int service = 0, delay = 0, clear = 0, reset = 0;
            std::sscanf(step.c_str(), "wdtstart:%d:%d:%d:%d", &service, &delay, &clear, &reset);
            std::printf("wdtstart=%d\n", _WDogStart(handle, service != 0, delay, clear, reset));
        } else if (step == "model") {
            bool supported = false;
            int r = _IsModelSupported(handle, &supported);
            std::printf("model=%d supported=%d\n", r, supported ? 1 : 0);
        } else if (step == "readyretry") {
            bool flag = false;
            int r = 0;
            for (int tries = 0; tries < 500; ++tries) {
                r = _IsBridgeServiceReady(handle, &flag);
                if (r == 1) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            std::printf("ready=%d flag=%d\n", r, flag ? 1 : 0);
        } else if (step.rfind("strloop:", 0) == 0) {
            int count = std::atoi(step.c_str() + 8);
            std::map<int, std::string> first;
            int bad = 0, failed = 0;
            for (int k = 0; k < count; ++k) {
                const int id = 1 + k % 3;
                char text[64] = {};
                unsigned length = sizeof text;
                if (_HwmBoardStrGetData(handle, id, text, &length) != 1) {
                    ++failed;
                    continue;
                }
                auto [it, fresh] = first.emplace(id, std::string(text, length));
                if (!fresh && it->second != std::string(text, length)) ++bad;
            }
            std::printf("strloop failed=%d shifted=%d\n", failed, bad);
        } else if (step.rfind("post:", 0) == 0) {
            char name[128] = {}, text[64] = {};
            int count = 0;
            std::sscanf(step.c_str(), "post:%127[^:]:%63[^:]:%d", name, text, &count);
            mqd_t q = ::mq_open(name, O_WRONLY);
            int sent = 0;
            for (int k = 0; q != static_cast<mqd_t>(-1) && k < count; ++k)
                sent += ::mq_send(q, text, std::strlen(text), 0) == 0;
            if (q != static_cast<mqd_t>(-1)) ::mq_close(q);
            std::printf("post=%d\n", sent);
        } else if (step.rfind("postrange:", 0) == 0) {
            char name[128] = {};
            int first = 0, count = 0;
            std::sscanf(step.c_str(), "postrange:%127[^:]:%d:%d", name, &first, &count);
            mqd_t q = ::mq_open(name, O_WRONLY);
            int sent = 0;
            for (int k = 0; q != static_cast<mqd_t>(-1) && k < count; ++k) {
                const std::string text = std::to_string(first + k);
                sent += ::mq_send(q, text.data(), text.size(), 0) == 0;
            }
            if (q != static_cast<mqd_t>(-1)) ::mq_close(q);
            std::printf("post=%d\n", sent);
        } else if (step.rfind("squat:", 0) == 0) {
            mode_t previous = ::umask(0);
            mqd_t q = ::mq_open(step.c_str() + 6, O_RDONLY | O_CREAT | O_EXCL, 0666, nullptr);
            ::umask(previous);
            std::printf("squat=%d\n", q != static_cast<mqd_t>(-1) ? 1 : 0);
            if (q != static_cast<mqd_t>(-1)) ::mq_close(q);
        } else if (step == "wdtstop") {
            std::printf("wdtstop=%d\n", _WDogStop(handle));
        } else {
            std::printf("unknown step %s\n", step.c_str());
            return 2;
        }
        std::fflush(stdout);
    }
    return 0;
}
