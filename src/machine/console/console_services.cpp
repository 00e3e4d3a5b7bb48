/*
 * Serves int DCh by turning guest registers into calls on the console and its function-key table.
 * The handler chooses a service by CL, and the console group chooses again by AH. Bulk data
 * crosses between guest memory and the console through a temporary buffer. The console group
 * reports failure in the carry flag, which the function-key calls leave alone.
 */
#include "machine/console/console_services.h"

#include <vector>

#include "machine/console/attribute.h"
#include "machine/console/console.h"
#include "machine/machine.h"

namespace zovi::machine::console {
namespace {

// Registers hold 1-based corners, so a 0 becomes -1 here and RectService can refuse it.
Console::Rect RectOf(const Regs& r) {
  return Console::Rect{r.dl() - 1, r.dh() - 1, r.bl() - 1, r.bh() - 1};
}

void FkeyService(Machine& m, Console& con, Regs& r, bool write) {
  FkeyTable& table = con.fkeys();
  size_t n = table.Size(r.ax);
  // An unknown selector ends here with memory and registers untouched.
  if (n == 0) return;
  std::vector<uint8_t> buf(n);
  if (write) {
    m.memory().ReadBlock(r.ds_dx(), buf.data(), n);
    table.Write(r.ax, buf.data());
    con.DrawFkeyRow();
  } else {
    table.Read(r.ax, buf.data());
    m.memory().WriteBlock(r.ds_dx(), buf.data(), n);
  }
}

void RectService(Machine& m, Console& con, Regs& r, bool save) {
  Console::Rect rect = RectOf(r);
  // The size from RectBytes needs ordered corners, so this test precedes the buffer. Corners past
  // the right or bottom edge are left to SaveRect and RestoreRect.
  if (rect.left < 0 || rect.top < 0 || rect.left > rect.right || rect.top > rect.bottom) {
    r.carry = true;
    return;
  }
  std::vector<uint8_t> buf(Console::RectBytes(rect));
  FarPtr at{r.es, r.di};
  if (save) {
    r.carry = !con.SaveRect(rect, buf.data());
    if (!r.carry) m.memory().WriteBlock(at, buf.data(), buf.size());
  } else {
    m.memory().ReadBlock(at, buf.data(), buf.size());
    r.carry = !con.RestoreRect(rect, buf.data());
  }
}

void ConsoleService(Machine& m, Console& con, Regs& r) {
  // Every handled AH returns inside the switch; an unknown one falls out and sets carry.
  r.carry = false;
  switch (r.ah()) {
    case 0x00:
      return con.TextMode();
    case 0x01:
      r.carry = !con.SetWindow(r.dl(), r.dh(), r.bl(), r.bh());
      return;
    case 0x02:
      r.carry = !con.GotoXY(r.dl(), r.dh());
      return;
    case 0x03:
      r.set_dl(uint8_t(con.WhereX()));
      r.set_dh(uint8_t(con.WhereY()));
      return;
    case 0x04: {
      std::vector<uint8_t> buf(r.bx);
      m.memory().ReadBlock(r.ds_dx(), buf.data(), buf.size());
      return con.Output(buf.data(), buf.size());
    }
    case 0x05:
      return con.ClearWindow();
    case 0x06:
      con.SetAttribute(AttributeOfWord(r.bx));
      r.set_al(con.attribute());
      return;
    case 0x07:
      return con.SetAttribute(kNormalAttr);
    case 0x08:
      return RectService(m, con, r, true);
    case 0x09:
      return RectService(m, con, r, false);
  }
  r.carry = true;
}

}  // namespace

// The handler holds references, so m and con must outlive it.
void InstallConsoleServices(Machine& m, Console& con) {
  m.InstallInterrupt(
      0xDC,
      [&m, &con](Regs& r) {
        switch (r.cl()) {
          case 0x0C:
            return FkeyService(m, con, r, false);
          case 0x0D:
            return FkeyService(m, con, r, true);
          case kConsoleServices:
            return ConsoleService(m, con, r);
        }
      },
      "int DCh MS-DOS extension");
}

}  // namespace zovi::machine::console
