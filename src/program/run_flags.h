#pragma once
// The two program-wide flag words. Every bit and who writes it is listed here.
#include <cstdint>

namespace zovi::program {

// RunFlags
constexpr uint16_t RF_DRIVER_FOUND = 0x0001;      // driver check passed, control block held
constexpr uint16_t RF_KBDISP_RESIDENT = 0x0002;   // MXKB or MXBM resident: start-up refused
constexpr uint16_t RF_BIOS_FLAG_SET = 0x0004;     // we set bit 5 of 0000:0500h; exit clears it
constexpr uint16_t RF_MOUSE = 0x0008;             // a mouse is used
constexpr uint16_t RF_EMS_READY = 0x0010;         // EMS pages for graphics keeping mapped
constexpr uint16_t RF_SONG_ENDED = 0x0020;        // current song ended or failed to load
constexpr uint16_t RF_MOUSE_HELD = 0x0040;        // the left press now down was handled
constexpr uint16_t RF_FADE_END = 0x0080;          // fade a song out before starting another
constexpr uint16_t RF_NO_SORT = 0x0200;           // option -n
constexpr uint16_t RF_FKEY_LINE_HIDDEN = 0x0400;  // function-key line was hidden at start
constexpr uint16_t RF_GVRAM_EMS = 0x0800;         // option -e
constexpr uint16_t RF_GVRAM_MAIN = 0x1000;        // option -m
constexpr uint16_t RF_NO_PALETTE = 0x2000;        // option -p
constexpr uint16_t RF_NO_GRAPHICS = 0x4000;       // option -g
constexpr uint16_t RF_RUNNING = 0x8000;           // display hooks installed

// EnvFlags
constexpr uint16_t EF_KOM_RESIDENT = 0x0002;  // MXKOM resident: start-up refused
constexpr uint16_t EF_KEEP_DEVICE = 0x0004;   // option -o: devices not re-initialised on load
constexpr uint16_t EF_REPEAT = 0x0008;  // -mm, ZOVI_AFTER_END=repeat: an ended song starts again
constexpr uint16_t EF_MXR_RESIDENT = 0x0010;  // MXR on int 52h: its keys work, no mouse

}  // namespace zovi::program
