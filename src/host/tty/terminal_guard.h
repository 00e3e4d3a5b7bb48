#pragma once
// Puts the terminal back into its normal mode on every way out of zovi while the screen is
// in curses mode: the front end's destructor, exit() (atexit), and the crash signals
// SIGQUIT, SIGSEGV, SIGBUS, SIGFPE and SIGABRT, whose handler restores the terminal, puts
// the previous handler back and raises the signal again, so the process ends (or goes on)
// as it would have without us. (SIGINT, SIGTERM and SIGHUP end zovi through its own
// shutdown, host/stop_signals.h, and the front end's destructor.) The handler may interrupt
// anything, curses and malloc included, so it does not call curses: it sets the terminal
// mode saved before curses started and writes the terminal's own strings for leaving curses
// mode, both taken beforehand.
#include <string>

namespace zovi::host::tty {

// Whether the terminal library knows the terminal TERM names and it can place its cursor
// (a "dumb" terminal cannot, and a screen drawn on it is a mess); else a one-line reason.
bool TerminalUsable(std::string& error);

// Bytes to write, besides the terminal's own, when the terminal is put back: a front end
// that changed the terminal's title adds what gives the old one back.
void AlsoOnRestore(const std::string& bytes);

// Call right before the terminal enters curses mode: its mode then is the one to go back to.
void NoteShellMode();
// Call right after the terminal entered curses mode.
void GuardTerminal();
// Restores the terminal now if it is still in curses mode; safe to call more than once.
void RestoreTerminal();

}  // namespace zovi::host::tty
