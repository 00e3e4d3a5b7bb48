#pragma once
// A song's title as one line of printable UTF-8: what names the song outside the machine's
// screen (the window's and the terminal's titles, the tags of an audio file).
//
// - The first line only: the text ends at CR, LF, 1Ah (the end of an MDX title) or 00h.
// - Escape sequences are left out whole, as the console takes them off the screen:
//     ESC [ ... a final byte 40h-7Eh       (colours: ESC[32m)
//     ESC ] ... BEL or ESC \               (a terminal's command, never shown)
//     ESC = row column                     (cursor position)
//     ESC ) and one byte                   (kanji or graphic mode: ESC)0, ESC)3)
//     ESC and one byte                     (ESC*, ESC D, ...)
//   A sequence cut short by the end of the line takes the rest of it.
// - A tab is a space. Other C0 controls, DEL and C1 code points are left out, so that a
//   title (file data) can never reach a terminal as a control sequence.
// - Double-byte characters and ANK codes become their look-alikes (jis_unicode.h, ank.h);
//   a lead byte without its trail and codes without a look-alike are left out.
// - Spaces at both ends are trimmed.
#include <string>
#include <string_view>

#include "machine/chargen/jis_unicode.h"

namespace zovi::machine::chargen {

std::string TitleLine(JisUnicode& unicode, std::string_view sjis);

}  // namespace zovi::machine::chargen
