#pragma once
// The browser build has no native stack walker: log messages go without a stack trace.
// (The browser's console shows the JavaScript and WebAssembly stack of an abort.)
#ifdef __cplusplus
extern "C" {
#endif
static inline int backtrace(void** frames, int size) {
    (void)frames;
    (void)size;
    return 0;
}
static inline char** backtrace_symbols(void* const* frames, int size) {
    (void)frames;
    (void)size;
    return 0;
}
#ifdef __cplusplus
}
#endif
