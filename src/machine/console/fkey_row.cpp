// The function-key row: the last screen row while it is shown.
//
//   columns  1-4   5-10  11  12-17  ...  33-38  39-42  43-48  ...  71-76  77-80
//            gap   f･1   gap f･2         f･5    gap    f･6          f･10   gap
//
// f･n starts at column 5 + 7(n - 1), three columns later from f･6 on. Label cells have
// attribute E5h (white, reverse); every other cell is a blank in E1h. A label is the first
// six bytes of the key's definition: single bytes as ANK cells, Shift-JIS pairs as full-width
// characters (one cell for rows 9-11); 00h ends it. A definition starting with FEh labels the
// key with bytes 1-5.
#include "machine/chargen/sjis.h"
#include "machine/console/console.h"

namespace zovi::machine::console {
namespace {

constexpr uint8_t kLabelAttr = 0xE5;

constexpr int LabelColumn0(int n) {
  return 4 + 7 * (n - 1) + (n > 5 ? 3 : 0);
}

// Cell words of one label, blanks where it ends early.
void LabelCells(const uint8_t* def, uint16_t* cells) {
  int first = def[0] == 0xFE ? 1 : 0;
  int cell = 0;
  for (int i = first; i < 6 && cell < 6 && def[i] != 0; ++i) {
    uint8_t b = def[i];
    if (chargen::IsSjisLead(b)) {
      uint16_t jis = i + 1 < 6 ? chargen::SjisToJis(uint16_t(b << 8 | def[i + 1])) : 0;
      if (jis == 0) break;  // a pair cut by the label's end
      ++i;
      uint16_t word = JisCellWord(jis);
      cells[cell++] = word;
      if (!chargen::IsHalfWidthJis(jis) && cell < 6) cells[cell++] = word | 0x0080;
    } else {
      cells[cell++] = b;
    }
  }
  for (; cell < 6; ++cell) cells[cell] = kBlankCode;
}

}  // namespace

void Console::DrawFkeyRow() {
  if (!fkeyShown_) return;
  int row = lines_ - 1;
  for (int col = 0; col < kColumns; ++col) vram_.Erase(col, row);
  for (int n = 1; n <= 10; ++n) {
    uint16_t cells[6];
    LabelCells(fkeys_.Label(n), cells);
    for (int i = 0; i < 6; ++i) vram_.Put(LabelColumn0(n) + i, row, cells[i], kLabelAttr);
  }
}

}  // namespace zovi::machine::console
