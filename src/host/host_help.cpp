/*
 * Holds the host's help as one constant text, printed alone for --host-help and after the
 * program's usage for --help.
 */
#include "host/host_help.h"

namespace zovi::host {

// Adjacent literals join into one string, so each line needs its own newline. The key rows restate
// kMap in key_map.cpp and have to change with it. The header's extern declaration gives this const
// pointer external linkage; without it the name would be private to this file.
const char* const kHostHelp =
    "zovi on Linux: the PC keyboard as the PC-98 keyboard (by key position)\n"
    "  F1-F10               f.1-f.10 (with Shift: f.11-f.20)\n"
    "  Page Down / Page Up  ROLL UP / ROLL DOWN\n"
    "  Insert / Delete      INS / DEL\n"
    "  Home                 HOME/CLR (Shift+Home: CLR)\n"
    "  End, F12             HELP\n"
    "  Backslash            YEN\n"
    "  Alt (left or right)  GRPH\n"
    "  Ctrl / Shift         CTRL / SHIFT\n"
    "  Caps Lock            CAPS (lock)\n"
    "  Scroll Lock          KANA (lock)\n"
    "  numeric pad          numeric pad (Num Lock: pad =, Enter: RETURN)\n"
    "  = [ ] ; '            ^ @ [ ; : (JIS positions)\n"
    "  Pause / Print Screen STOP / COPY\n"
    "  F11                  full screen on / off\n"
    "settings (environment):\n"
    "  ZOVI_VIDEO=sdl|tty|none  ZOVI_AUDIO=sdl|none|file:PATH  ZOVI_SCALE=1-6\n"
    "  ZOVI_SCRIPT=FILE  ZOVI_DRIVES=B=/dir,C=/dir  ZOVI_LOOPS=1-255\n"
    "  ZOVI_ROLL_UP=pagedown|pageup (the PC key that is ROLL UP)\n"
    "  ZOVI_FILTER=x68000|none (the X68000's output filters, or the chips' own sound)\n"
    "  ZOVI_GAIN=DB (the level, -60 to 20 dB, default 0)\n";

}  // namespace zovi::host
