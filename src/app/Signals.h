#pragma once
// How the game answers the process signals a desktop sends it.
//
// SIGTERM (logout, `kill`, a service manager), SIGINT (Ctrl+C in the terminal) and SIGHUP (the
// terminal closed) ask the main loop to stop; it then leaves the way a player does, saving once. A second
// signal of the same kind takes its default action, so a stuck exit can still be interrupted. SIGXFSZ is
// ignored: a write beyond the file-size limit (ulimit -f) then fails with EFBIG, which the save reports and
// survives, instead of killing the game mid-write. SIGPIPE is ignored too: a log line to a closed pipe (the
// terminal or the reader of standard output gone) fails quietly instead of ending the game without its
// departure save.

namespace app {

void InstallSignalHandlers();

// The signal that asked the game to stop, or 0 while none has.
int StopSignal();

// "SIGTERM", "SIGINT" or "SIGHUP" (for the log).
const char* SignalName(int signal);

}  // namespace app
