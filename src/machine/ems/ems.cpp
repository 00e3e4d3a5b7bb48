/*
 * Serves expanded-memory calls on int 67h, holding page contents in host vectors and showing up to
 * four of them through a window in machine memory. The constructor writes the device header and
 * hooks the vector; each interrupt then passes through Int67 to Dispatch, whose returned status
 * lands in AH. The handlers share handles_ and frame_, and a page is loaded into the window only
 * by SetMapping, which first saves the outgoing one.
 */
#include "machine/ems/ems.h"

#include <cstring>

#include "machine/machine.h"

namespace zovi::machine::ems {

namespace {

constexpr char kDeviceName[8] = {'E', 'M', 'M', 'X', 'X', 'X', 'X', '0'};

// A page is 400h paragraphs, so page 3 starts at C000h + 3 * 400h = CC00h.
FarPtr PhysicalPage(int p) {
  return FarPtr{uint16_t(kPageFrameSeg + p * (kPageBytes / 16)), 0};
}

}  // namespace

Ems::Ems(Machine& machine, const EmsSettings& settings)
    : machine_(machine),
      settings_(settings),
      total_(settings.mode == EmsSettings::Mode::NoPages ? 0 : settings.pages),
      handles_(kMaxHandles) {
  // Absent leaves the header and vector unwritten; NoPages still installs both, with a total of
  // zero.
  if (settings.mode == EmsSettings::Mode::Absent) return;
  handles_[0].open = true;  // the system handle, holding no pages
  Memory& m = machine_.memory();
  FarPtr header{kEmsSeg, 0};
  m.Write16(header, 0xFFFF);
  m.Write16(header + 2, 0xFFFF);
  m.Write16(header + 4, 0x8000);  // character device
  m.WriteBlock(header + 0x0A, kDeviceName, sizeof kDeviceName);
  FarPtr entry{kEmsSeg, kEntryOff};
  machine_.code().AddAt(
      entry, [this](Regs& r) { Int67(r); }, "EMS manager int 67h");
  machine_.SetVector(0x67, entry);
}

// Counted afresh from what the handles hold, so there is no separate counter to keep in step.
int Ems::freePages() const {
  int used = 0;
  for (const auto& h : handles_) used += int(h.pages.size());
  return total_ - used;
}

void Ems::Int67(Regs& regs) {
  regs.set_ah(Dispatch(regs));
}

uint8_t Ems::Dispatch(Regs& r) {
  bool v4 = settings_.mode != EmsSettings::Mode::Version32;
  uint8_t ah = r.ah();
  // Tested before the switch, so the chosen function fails with 80h and changes nothing.
  if (settings_.failFunction == ah) return kInternalError;
  switch (ah) {
    case 0x40:
      return kOk;
    case 0x41:
      r.bx = kPageFrameSeg;
      return kOk;
    case 0x43:
      return Allocate(r);
    case 0x44:
      return Map(r);
    case 0x45:
      return Free(r);
    case 0x46:
      r.set_al(v4 ? 0x40 : 0x32);
      return kOk;
    case 0x47:
      return SavePageMap(r);
    case 0x48:
      return RestorePageMap(r);
    case 0x53:
      if (v4 && r.al() == 0x01) return SetName(r);
      return kUndefinedFunction;
    default:
      return kUndefinedFunction;
  }
}

Ems::Handle* Ems::Get(uint16_t handle) {
  if (handle >= handles_.size() || !handles_[handle].open) return nullptr;
  return &handles_[handle];
}

uint8_t Ems::Allocate(Regs& r) {
  if (r.bx == 0) return kZeroPages;
  if (r.bx > total_) return kMoreThanTotal;
  if (r.bx > freePages()) return kMoreThanFree;
  // Starts at 1 because slot 0 is the system handle, which leaves 63 handles for programs.
  for (size_t h = 1; h < handles_.size(); ++h) {
    if (handles_[h].open) continue;
    handles_[h] = Handle{};
    handles_[h].open = true;
    handles_[h].pages.assign(r.bx, std::vector<uint8_t>(kPageBytes, 0));
    r.dx = uint16_t(h);
    return kOk;
  }
  return kNoHandles;
}

void Ems::SetMapping(int p, Mapping m) {
  Memory& mem = machine_.memory();
  // `old` refers into frame_, so the copy back must come before the assignment below overwrites
  // it. The checks skip a page that no longer exists.
  const Mapping& old = frame_[p];
  if (old.handle >= 0 && handles_[old.handle].open && old.page < handles_[old.handle].pages.size())
    mem.ReadBlock(PhysicalPage(p), handles_[old.handle].pages[old.page].data(), kPageBytes);
  frame_[p] = m;
  if (m.handle >= 0)
    mem.WriteBlock(PhysicalPage(p), handles_[m.handle].pages[m.page].data(), kPageBytes);
}

uint8_t Ems::Map(Regs& r) {
  Handle* h = Get(r.dx);
  if (!h) return kInvalidHandle;
  if (r.al() >= kPhysicalPages) return kPhysicalOutOfRange;
  // Unmapping still needs an open handle in DX, whichever handle the page belongs to.
  if (r.bx == 0xFFFF) {
    SetMapping(r.al(), Mapping{});
    return kOk;
  }
  if (r.bx >= h->pages.size()) return kLogicalOutOfRange;
  SetMapping(r.al(), Mapping{r.dx, r.bx});
  return kOk;
}

uint8_t Ems::Free(Regs& r) {
  Handle* h = Get(r.dx);
  if (!h) return kInvalidHandle;
  // Refused before anything changes, so the handle keeps its pages until its saved map is
  // restored.
  if (h->saved) return kMapContextInUse;
  // Without this, a later SetMapping could copy the frame into a page of whichever handle takes
  // this slot next.
  for (int p = 0; p < kPhysicalPages; ++p)
    if (frame_[p].handle == r.dx) frame_[p] = Mapping{};  // what the frame shows stays
  h->pages.clear();
  // Handle 0 loses its pages but stays open; any other slot returns to its defaults, ready for
  // Allocate.
  if (r.dx != 0) *h = Handle{};
  return kOk;
}

uint8_t Ems::SavePageMap(Regs& r) {
  Handle* h = Get(r.dx);
  if (!h) return kInvalidHandle;
  if (h->saved) return kAlreadySaved;
  h->saved = frame_;
  return kOk;
}

uint8_t Ems::RestorePageMap(Regs& r) {
  Handle* h = Get(r.dx);
  if (!h) return kInvalidHandle;
  if (!h->saved) return kNothingSaved;
  // Copied out first, since the reset destroys the stored frame.
  Frame saved = *h->saved;
  h->saved.reset();
  for (int p = 0; p < kPhysicalPages; ++p) {
    Mapping m = saved[p];
    // A page freed since the save cannot come back; its place is left unmapped.
    if (m.handle >= 0 && (!handles_[m.handle].open || m.page >= handles_[m.handle].pages.size()))
      m = Mapping{};
    SetMapping(p, m);
  }
  return kOk;
}

uint8_t Ems::SetName(Regs& r) {
  Handle* h = Get(r.dx);
  if (!h) return kInvalidHandle;
  std::array<char, 8> name{};
  machine_.memory().ReadBlock(FarPtr{r.ds, r.si}, name.data(), name.size());
  // An all-zero name counts as none, so several handles may have it and the duplicate search is
  // skipped.
  bool blank = name == std::array<char, 8>{};
  for (size_t i = 0; i < handles_.size() && !blank; ++i)
    if (i != r.dx && handles_[i].open && handles_[i].name == name) return kNameExists;
  h->name = name;
  return kOk;
}

}  // namespace zovi::machine::ems
