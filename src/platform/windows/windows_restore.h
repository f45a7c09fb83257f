// Putting the Windows console back on every way out of the process: a normal close, exit()
// from anywhere (atexit), the console's control events (Ctrl+C, Ctrl+Break, the window
// closing: the console is put back, then the default handler ends the process as it would
// have), a crash (an unhandled exception) and abort(). Putting it back makes the screen
// buffer the user had the active one again (its contents, size and cursor were never
// touched), and writes back both handles' modes and the title.
#pragma once

namespace vireo {

// Remembers how to put the console back (the handles are Windows handles, the modes as
// GetConsoleMode read them; the title is read here) and installs the handlers. False when a
// handler cannot be installed (then nothing stays installed).
bool armConsoleRestore(void* input, unsigned long inputMode, void* output,
                       unsigned long outputMode);
// Puts the console back now (if armed) and removes the handlers.
void disarmConsoleRestore();

// Control events arrive on a thread of their own, so every drawing on the console holds the
// restore's lock: the console is never put back in the middle of a frame. False (and no lock
// held) when the console was put back already; draw nothing then.
bool beginConsoleDrawing();
void endConsoleDrawing();

}  // namespace vireo
