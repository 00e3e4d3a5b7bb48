#pragma once
// The text screen as UTF-8: 25 lines, one per text row, each ended by "\n" and without
// trailing blanks. A full-width character appears once (a terminal gives it two columns);
// PC-98 graphic characters become their Unicode look-alikes (block eighths 80h-87h as
// ▁▂▃▄▅▆▇█), the control names 01h-1Bh the control pictures U+2401-U+241B, and a character
// with no look-alike (user-defined ones) 〓. Secret cells read as blanks.
#include <string>

namespace zovi::machine {
class Machine;
}

namespace zovi::machine::video {

std::string TextScreenUtf8(Machine& m);

}  // namespace zovi::machine::video

namespace zovi::machine {
using video::TextScreenUtf8;
}
