#include "input/help_table.h"

namespace zovi::input {

// The same keys in the same order as the Japanese table, so the pages break alike. Each line
// stays within 48 of the window's 49 columns (14 + 2 + at most 32): a line that reaches the
// last column wraps the cursor, and its line feed then leaves a blank row on the page.
// Shift-JIS: the ¥ key is the single byte 5Ch, "f･" and "HOME･L" keep the half-width dot A5h
// of the PC-98 key caps.
const HelpEntry kHelpTableEnglish[kHelpEntries] = {
    {"\x81\xA9\x81\xAA\x81\xAB\x81\xA8", "move the cursor"},  // ←↑↓→
    {"ROLL UP/DOWN", "cursor a row down / up"},
    {"12345678", "mute / unmute FM parts A to H"},
    {"ASDFGHJK", "PCM parts P to W on / off"},
    {"GRPH", "fast forward while held"},
    {"ESC", "quit, back in the start folder"},
    {"Q", "quit in the folder shown"},
    {"INS", "slower (base speed down)"},
    {"DEL", "faster (base speed up)"},
    {"BS", "the folder above"},
    {"\\", "the drive's root folder"},
    {"HOME\xA5L", "choose a drive"},
    {"RETURN", "enter the folder"},
    {"RETURN", "play the song"},
    {"SHIFT+RETURN", "play, keeping the samples loaded"},
    {"CTRL +RETURN", "play, samples with correction"},
    {"f\xA5"
     "1",
     "volume up"},
    {"f\xA5"
     "2",
     "volume down"},
    {"f\xA5"
     "3",
     "fade out"},
    {"f\xA5"
     "4",
     "slower (base speed down)"},
    {"f\xA5"
     "5",
     "faster (base speed up)"},
    {"f\xA5"
     "6",
     "stop the song"},
    {"f\xA5"
     "7",
     "pause"},
    {"f\xA5"
     "8",
     "resume"},
    {"f\xA5"
     "9",
     "erase the PCM samples in memory"},
    {"f\xA5"
     "10",
     "choose a drive"},
    {"f\xA5"
     "11",
     "play the previous song"},
    {"f\xA5"
     "12",
     "play the next song"},
    {"f\xA5"
     "13",
     "choose the playing devices"},
    {"f\xA5"
     "14",
     "master detune up"},
    {"f\xA5"
     "15",
     "master detune down"},
    {"f\xA5"
     "16",
     "fade a song out before the next"},
    {"f\xA5"
     "17",
     "end a song at once for the next"},
    {"f\xA5"
     "18",
     "reset the playing devices"},
    {"f\xA5"
     "19",
     "play a song picked at random"},
    {"f\xA5"
     "20",
     "quit"},
    {"A", "DevSel: write a new ZADO.MDV"},
    {"RETURN", "DevSel: done, ZADO.MDV unchanged"},
    {"SPACE", "DevSel: decide, kept in ZADO.MDV"},
    {"\x81\xAA\x81\xAB", "DevSel: choose the part"},    // ↑↓
    {"\x81\xA9\x81\xA8", "DevSel: choose the device"},  // ←→
    {"1(pad)", "master detune up"},
    {"2(pad)", "master detune down"},
    {"-(pad)", "MXR resident: previous song"},
    {"+(pad)", "MXR resident: next song"},
    {",(pad)", "MXR resident: load the PDX"},
    {".(pad)", "MXR resident: don't load the PDX"},
    {"/(pad)", "MXR resident: random / in order"},
    {"HELP", "this help"},
};

}  // namespace zovi::input
