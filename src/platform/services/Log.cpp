/*
 * Passes each logged text through WriteMessage, which takes a stack trace for the failure kinds,
 * prints to stderr while the echo flag is on, and then calls the receivers from a copy of the
 * registered list. The list and the id counter share one mutex, the echo flag is an atomic, and
 * the dispatch depth belongs to a single thread. The mutex is never held while a receiver runs, so
 * a receiver may itself log, add or remove receivers.
 */
#include "platform/services/Log.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace pw {
namespace {

struct Registration {
    int id;
    // Shared so that a dispatch holding a copy of the list keeps the function alive when it is
    // removed in mid-call.
    std::shared_ptr<LogReceiver> receiver;
};

struct LogState {
    std::mutex mutex;
    std::vector<Registration> receivers;
    int nextId = 1;
};

// Built on first use, so code that logs or registers during static initialization finds it ready.
LogState& State() {
    static LogState state;
    return state;
}

std::atomic<bool> gEcho{true};
// Depth of receiver dispatch on this thread; a message logged while > 0 is not dispatched.
thread_local int tDispatchDepth = 0;

bool WantsStackTrace(LogKind kind) {
    return kind == LogKind::Error || kind == LogKind::Exception || kind == LogKind::Assert;
}

// backtrace_symbols gives "binary(mangled+0x12) [0xaddr]"; demangle the name when present.
std::string DescribeFrame(const char* raw) {
    std::string line(raw);
    const auto open = line.find('(');
    const auto plus = line.find('+', open == std::string::npos ? 0 : open);
    // With "app(_Z3foov+0x12) [0x1]", open is 3 and plus is 11, so the seven characters between
    // them are demangled and the line becomes "app(foo()+0x12) [0x1]". A frame such as
    // "app(+0x12)" has no name and is returned as it came.
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return line;
    const std::string mangled = line.substr(open + 1, plus - open - 1);
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), std::free);
    // A plain C name such as main is not a mangled name, so status is nonzero and the raw line
    // stands.
    if (status != 0 || !demangled) return line;
    return line.substr(0, open + 1) + demangled.get() + line.substr(plus);
}

// Keeps the compiler from turning a call into a jump, so every public entry point keeps its
// own stack frame and the number of frames to skip below is fixed.
#define PW_KEEP_FRAME() asm volatile("")

__attribute__((noinline)) std::string CaptureStackTrace() {
    constexpr int kMaxFrames = 48;
    // Frames of the log itself: CaptureStackTrace, WriteMessage and the public entry point.
    constexpr int kOwnFrames = 3;
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    if (count <= kOwnFrames) return {};
    // One malloc block holds both the pointers and the strings, so only the array itself is freed.
    std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames, count), std::free);
    if (!symbols) return {};
    std::string trace;
    for (int i = kOwnFrames; i < count; ++i) {
        trace += DescribeFrame(symbols.get()[i]);
        trace += '\n';
    }
    return trace;
}

}  // namespace

const char* Log::KindName(LogKind kind) {
    switch (kind) {
        case LogKind::Error:
            return "Error";
        case LogKind::Assert:
            return "Assert";
        case LogKind::Warning:
            return "Warning";
        case LogKind::Log:
            return "Log";
        case LogKind::Exception:
            return "Exception";
    }
    return "Log";
}

namespace {

__attribute__((noinline)) void WriteMessage(LogKind kind, const std::string& text) {
    // The trace must be taken directly here: a helper in between would add a frame and kOwnFrames
    // would no longer match.
    const std::string trace = WantsStackTrace(kind) ? CaptureStackTrace() : std::string();
    if (gEcho.load(std::memory_order_relaxed)) {
        std::fprintf(stderr, "[%s] %s\n", Log::KindName(kind), text.c_str());
    }
    if (tDispatchDepth > 0) return;

    // Receivers added during the dispatch are not in this copy and first see a later message.
    std::vector<Registration> snapshot;
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        snapshot = State().receivers;
    }
    ++tDispatchDepth;
    for (const Registration& reg : snapshot) {
        // A receiver removed by an earlier one during this dispatch is skipped.
        bool stillRegistered = false;
        {
            // Locked for the lookup alone; std::mutex is not recursive, so a receiver calling
            // RemoveReceiver under it would deadlock.
            std::lock_guard<std::mutex> lock(State().mutex);
            const auto& list = State().receivers;
            stillRegistered =
                std::any_of(list.begin(), list.end(), [&](const Registration& r) { return r.id == reg.id; });
        }
        if (!stillRegistered) continue;
        // Catching here also makes sure the depth is lowered again; otherwise this thread would
        // never dispatch another message.
        try {
            (*reg.receiver)(text, trace, kind);
        } catch (...) {
            // A failing receiver must not take the caller down with it.
            if (gEcho.load(std::memory_order_relaxed)) {
                std::fprintf(stderr, "[Error] log receiver %d threw an exception\n", reg.id);
            }
        }
    }
    --tDispatchDepth;
}

}  // namespace

void Log::Info(const std::string& text) {
    WriteMessage(LogKind::Log, text);
    PW_KEEP_FRAME();
}
void Log::Warning(const std::string& text) {
    WriteMessage(LogKind::Warning, text);
    PW_KEEP_FRAME();
}
void Log::Error(const std::string& text) {
    WriteMessage(LogKind::Error, text);
    PW_KEEP_FRAME();
}
void Log::Exception(const std::string& text) {
    WriteMessage(LogKind::Exception, text);
    PW_KEEP_FRAME();
}
void Log::Assert(const std::string& text) {
    WriteMessage(LogKind::Assert, text);
    PW_KEEP_FRAME();
}
void Log::Write(LogKind kind, const std::string& text) {
    WriteMessage(kind, text);
    PW_KEEP_FRAME();
}

int Log::AddReceiver(LogReceiver receiver) {
    std::lock_guard<std::mutex> lock(State().mutex);
    const int id = State().nextId++;
    State().receivers.push_back({id, std::make_shared<LogReceiver>(std::move(receiver))});
    return id;
}

void Log::RemoveReceiver(int id) {
    std::lock_guard<std::mutex> lock(State().mutex);
    auto& list = State().receivers;
    list.erase(std::remove_if(list.begin(), list.end(), [id](const Registration& r) { return r.id == id; }),
               list.end());
}

void Log::RemoveAllReceivers() {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().receivers.clear();
}

void Log::SetEchoToStderr(bool echo) {
    gEcho.store(echo, std::memory_order_relaxed);
}
bool Log::EchoToStderr() {
    return gEcho.load(std::memory_order_relaxed);
}

}  // namespace pw
