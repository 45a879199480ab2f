#include "fwsetup/wmi_cmd.h"

#include <pthread.h>
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "config/log.h"
#include "core/cmutex.h"
#include "fwsetup/tool_answer.h"
#include "platform/host.h"
#include "platform/sleep_cut.h"

namespace boardio {
namespace {

constexpr size_t kReadChunk = 500;
// What one call of the tool may take. An operation of several calls has no
// limit of its own: each call has this one.
constexpr std::chrono::milliseconds kToolLimit{30000};

const char* orNull(const char* text) { return text ? text : "(null)"; }

bool sameWord(const std::string& a, const char* b) { return ::strcasecmp(a.c_str(), b) == 0; }

// The setup password travels as an input value; it must never reach the log.
bool hidesValues(const ExcuteElement& e) { return e.IsSecret() || sameWord(e.GetMethod(), "CheckPassword"); }

const char* shown(const ExcuteElement& e, const char* value) {
    return value && hidesValues(e) ? kMaskedValue : orNull(value);
}

// The tool's output as text: taken in chunks, each up to its first zero byte.
std::string outputText(const std::string& raw) {
    std::string text;
    for (size_t at = 0; at < raw.size(); at += kReadChunk) {
        std::string chunk = raw.substr(at, kReadChunk);
        text.append(chunk.c_str(), std::strlen(chunk.c_str()));
    }
    return text;
}

int readAnswer(ExcuteElement* e, const ToolAnswer& answer, uint8_t dataSize) {
    ParamsNameValue* out = e->GetOutParam();
    Log_Debug(WMI_CMD_LOG_TAG, "GetOutParam name is : %s", out->name.c_str());
    if (out->name == "Value" && answer.kind == ToolAnswerKind::Value) {
        out->intResult = parseHexValue(answer.valueText);
        Log_Info(WMI_CMD_LOG_TAG, "wmiReturnValue Value is : %d", out->intResult);
        return 0;
    }
    if (out->name == "TeskValue" && answer.kind == ToolAnswerKind::Data) {
        size_t n = std::min({answer.bytes.size(), static_cast<size_t>(dataSize), out->dataResult.size()});
        std::copy_n(answer.bytes.begin(), n, out->dataResult.begin());
        if (n > 0) Log_Info(WMI_CMD_LOG_TAG, "wmiReturnValue TeskValue is : %d", out->dataResult[0]);
        return 0;
    }
    Log_Error(WMI_CMD_LOG_TAG, "No Match ResponseParam");
    return 1;
}

// One tool call under the board lock, held for this call only: the tool
// is a device of the board, at most one runs. A cancel waits until the call
// has ended, so the tool never outlives its lock; it ends with its caller
// (the parent-death signal).
platform::RunResult runLocked(const std::vector<std::string>& argv, platform::RunOptions options) {
    int cancelState = PTHREAD_CANCEL_ENABLE;
    ::pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &cancelState);
    struct RestoreCancel {
        int state;
        ~RestoreCancel() { ::pthread_setcancelstate(state, nullptr); }
    } restore{cancelState};
    options.endWithCaller = true;
    auto run = [&] { return platform::run(argv, options); };
    if (boardLockHeldByThisThread()) {
        // A caller that holds the lock around the call: run under its hold
        // rather than wait on itself.
        Log_Error(WMI_CMD_LOG_TAG, "WMI method run inside a held board lock");
        return run();
    }
    platform::RunResult result;
    CMutex lock("ExecuteWmiCmd");
    if (lock.Execute([&] {
            result = run();
            return 1;
        }) != 1) {
        Log_Error(WMI_CMD_LOG_TAG, "WMI method not run: the board lock was not had");
        result = platform::RunResult{};
        result.started = false;
        errno = EBUSY;
    }
    return result;
}

}  // namespace

void SetExecuteElement(ExcuteElement* element, const char* method, const char* name1, const char* value1,
                       const char* name2, const char* value2, const char* name3, const char* value3,
                       const char* outName) {
    if (!element) return;
    element->SetMethod(method);
    const char* pairs[3][2] = {{name1, value1}, {name2, value2}, {name3, value3}};
    int next = 0;
    for (const auto& p : pairs) {
        if (!p[0] || !p[1]) continue;
        while (next < element->size() && !element->GetInParam(next)->name.empty()) ++next;
        if (next >= element->size()) break;
        element->SetInParam(next++, p[0], p[1]);
    }
    if (outName) element->SetOutParamName(outName);
    Log_Debug(WMI_CMD_LOG_TAG,
              "SetExecuteElement: method = %s, param1_name= %s, param1_value= %s, param2_name= %s, "
              "param2_value= %s, outParam_name = %s",
              orNull(method), orNull(name1), shown(*element, value1), orNull(name2), shown(*element, value2),
              orNull(outName));
}

int ExecuteMethodByElement(ExcuteElement* element, uint8_t dataSize) {
    if (!element) return 1;
    element->GetOutParam()->dataResult.fill(0);

    std::vector<std::string> argv = {std::string(kFwSetupToolDir) + kFwSetupToolName, element->GetMethod()};
    std::string shownLine = argv[0] + " " + argv[1];
    Log_Debug(WMI_CMD_LOG_TAG, "ExecuteMethodByElement Method %s", element->GetMethod());
    for (int i = 0; i < 2 && i < element->size(); ++i) {
        const ParamsNameValue* in = element->GetInParam(i);
        if (in->name.empty()) break;
        // Each value is one argument word: nothing in it can become shell syntax.
        argv.push_back(in->value);
        shownLine.append(" ").append(shown(*element, in->value.c_str()));
        Log_Debug(WMI_CMD_LOG_TAG, "ExecuteMethodByElement Name %s Value %s", in->name.c_str(),
                  shown(*element, in->value.c_str()));
    }
    argv.push_back("NoCheck");
    Log_Debug(WMI_CMD_LOG_TAG, "Execute Wmi Commnad %s NoCheck 2>&1", shownLine.c_str());

    // A daemon that stops ends its job's remaining calls (platform/sleep_cut.h).
    if (platform::sleepsCut()) {
        Log_Error(WMI_CMD_LOG_TAG, "WMI method not run: the caller stops");
        return 1;
    }
    platform::RunOptions options;
    options.mergeStderr = true;
    options.timeout = kToolLimit;
    platform::RunResult run = runLocked(argv, options);
    if (!run.started) {
        Log_Error(WMI_CMD_LOG_TAG, "Could not execute WMI method");
        return 1;
    }
    if (run.timedOut) {
        // Killed half way: whatever it printed does not tell what it did.
        Log_Error(WMI_CMD_LOG_TAG, "WMI method did not finish in time");
        return 1;
    }

    const ParamsNameValue* first = element->GetInParam(0);
    ToolAnswer answer =
        parseToolAnswer(element->GetMethod(), first ? first->value : std::string(), outputText(run.output));
    switch (answer.status) {
        case ToolAnswerStatus::NoMatchMethod:
            Log_Error(WMI_CMD_LOG_TAG, "No Match method.");
            return 1;
        case ToolAnswerStatus::NoMarker:
            Log_Error(WMI_CMD_LOG_TAG, "Could not get wmi relsut success.");
            return 1;
        case ToolAnswerStatus::BadData:
            Log_Error(WMI_CMD_LOG_TAG, "Invalid wmi addition data.");
            return 1;
        case ToolAnswerStatus::Ok:
            break;
    }
    if (!sameWord(element->GetMethod(), "GetOptionData")) return 0;
    return readAnswer(element, answer, dataSize);
}

int WmiCmdExecute(int count, ExcuteElement* elements, uint8_t dataSize) {
    Log_Debug(WMI_CMD_LOG_TAG, "WmiCmdExecute");
    int failed = 0;
    for (int i = 0; i < count && elements; ++i) {
        if (ExecuteMethodByElement(&elements[i], dataSize) != 0) {
            failed = 1;
            break;
        }
    }
    Log_Debug(WMI_CMD_LOG_TAG, "WmiCmdExecute finish");
    return failed;
}

int ExecuteWmiCmd(int count, ExcuteElement* elements) { return WmiCmdExecute(count, elements, 0) == 0 ? 1 : 0; }

int GetNSMFWmi(int count, ExcuteElement* elements, uint8_t dataSize) {
    return WmiCmdExecute(count, elements, dataSize) == 0 ? 1 : 0;
}

int GetADataWmi(int count, ExcuteElement* elements, uint8_t dataSize) {
    return WmiCmdExecute(count, elements, dataSize) == 0 ? 1 : 0;
}

}  // namespace boardio
