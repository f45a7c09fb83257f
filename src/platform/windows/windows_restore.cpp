/*
 * Keeps one process-wide record of the console's original handles, modes and title, and puts the
 * console back from whichever way out comes first. armConsoleRestore fills the record under its
 * lock and installs the atexit, control-event, unhandled-exception and SIGABRT hooks. Each hook
 * calls restoreConsoleNow, which clears `armed`, so the console is written back at most once per
 * arming. disarmConsoleRestore restores and then removes the hooks; the atexit registration cannot
 * be removed, and after a disarm onExit finds nothing armed. Drawing code brackets each frame with
 * beginConsoleDrawing and endConsoleDrawing, which hold the same lock, so a restore from another
 * thread waits for the frame to end.
 */
#include "platform/windows/windows_restore.h"

#include <array>
#include <csignal>
#include <cstdlib>

#include "platform/windows/windows_api.h"

namespace vireo {

namespace {

using AbortHandler = void (*)(int);

// What the handlers need to put the console back. Handlers cannot be handed a record, so
// this is the backend's one process-wide mutable object; it is read and written only under
// its lock (a critical section, which the thread that holds it may enter again: a crash in
// the middle of a frame still puts the console back).
struct RestoreState {
    CRITICAL_SECTION lock{};
    bool lockReady = false;
    bool armed = false;
    HANDLE input = nullptr;
    HANDLE output = nullptr;
    DWORD inputMode = 0;
    DWORD outputMode = 0;
    std::array<wchar_t, 1024> title{};
    bool titleKnown = false;
    bool atexitRegistered = false;
    bool controlHandlerInstalled = false;
    bool crashHandlersInstalled = false;
    LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;
    AbortHandler previousAbort = SIG_DFL;
};

RestoreState restoreState;

void restoreConsoleNow() {
    // Before the first arming the lock does not exist yet and there is nothing to put back.
    if (!restoreState.lockReady) return;
    EnterCriticalSection(&restoreState.lock);
    // Clearing `armed` before writing makes any later call a no-op, e.g. atexit running after a
    // control event has already restored.
    if (restoreState.armed) {
        restoreState.armed = false;
        SetConsoleActiveScreenBuffer(restoreState.output);
        SetConsoleMode(restoreState.output, restoreState.outputMode);
        SetConsoleMode(restoreState.input, restoreState.inputMode);
        if (restoreState.titleKnown) SetConsoleTitleW(restoreState.title.data());
    }
    LeaveCriticalSection(&restoreState.lock);
}

// The next handler, in the end the system's default one, then ends the process.
BOOL WINAPI onControlEvent(DWORD) {
    restoreConsoleNow();
    return FALSE;
}

LONG WINAPI onCrash(EXCEPTION_POINTERS* exception) {
    restoreConsoleNow();
    // Chains to the filter that was there before arming, so earlier crash handling still runs;
    // without one the search goes on to the system's default.
    if (restoreState.previousFilter) return restoreState.previousFilter(exception);
    return EXCEPTION_CONTINUE_SEARCH;
}

extern "C" void onAbort(int signal) {
    restoreConsoleNow();
    // Back to the default before raising again, so the signal ends the process instead of calling
    // onAbort once more.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

extern "C" void onExit() { restoreConsoleNow(); }

// Runs with the lock held. The flags are cleared even when nothing was installed, so a later arm
// starts from a known state.
void uninstallHandlers() {
    if (restoreState.controlHandlerInstalled) SetConsoleCtrlHandler(onControlEvent, FALSE);
    restoreState.controlHandlerInstalled = false;
    if (restoreState.crashHandlersInstalled) {
        SetUnhandledExceptionFilter(restoreState.previousFilter);
        std::signal(SIGABRT, restoreState.previousAbort);
    }
    restoreState.crashHandlersInstalled = false;
}

}  // namespace

bool armConsoleRestore(void* input, unsigned long inputMode, void* output,
                       unsigned long outputMode) {
    // The lock is created on the first arming and kept for the life of the process; later arms
    // reuse it.
    if (!restoreState.lockReady) {
        InitializeCriticalSection(&restoreState.lock);
        restoreState.lockReady = true;
    }
    EnterCriticalSection(&restoreState.lock);
    restoreState.input = input;
    restoreState.output = output;
    restoreState.inputMode = inputMode;
    restoreState.outputMode = outputMode;
    // When the title cannot be read, titleKnown stays false and the restore leaves the title
    // alone.
    restoreState.titleKnown = GetConsoleTitleW(restoreState.title.data(),
                                               static_cast<DWORD>(restoreState.title.size())) > 0;
    // onExit is registered only once across repeated arms, because an atexit registration cannot
    // be undone.
    bool ok = restoreState.atexitRegistered || std::atexit(onExit) == 0;
    restoreState.atexitRegistered = ok;
    // Any failure leaves ok false; uninstallHandlers then removes whatever was installed, and
    // `armed` stays false.
    if (ok && SetConsoleCtrlHandler(onControlEvent, TRUE) != 0)
        restoreState.controlHandlerInstalled = true;
    else ok = false;
    if (ok) {
        restoreState.previousFilter = SetUnhandledExceptionFilter(onCrash);
        const AbortHandler previous = std::signal(SIGABRT, onAbort);
        // A failed std::signal returns SIG_ERR, which is no handler to put back, so SIG_DFL is
        // remembered instead.
        restoreState.previousAbort = previous == SIG_ERR ? SIG_DFL : previous;
        restoreState.crashHandlersInstalled = true;
    }
    if (ok) restoreState.armed = true;
    else uninstallHandlers();
    LeaveCriticalSection(&restoreState.lock);
    return ok;
}

void disarmConsoleRestore() {
    // Restores first, which takes and releases the lock itself, then removes the handlers under
    // it.
    restoreConsoleNow();
    if (!restoreState.lockReady) return;
    EnterCriticalSection(&restoreState.lock);
    uninstallHandlers();
    LeaveCriticalSection(&restoreState.lock);
}

bool beginConsoleDrawing() {
    if (!restoreState.lockReady) return false;
    EnterCriticalSection(&restoreState.lock);
    // Returns with the lock still held, so each true must be paired with one endConsoleDrawing
    // call.
    if (restoreState.armed) return true;
    LeaveCriticalSection(&restoreState.lock);
    return false;
}

void endConsoleDrawing() { LeaveCriticalSection(&restoreState.lock); }

}  // namespace vireo
