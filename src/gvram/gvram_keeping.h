#pragma once
// Keeping the user's graphics screen for the run: with -e a copy of all four planes lives
// in expanded memory, with -m in main memory; start-up takes it once and shutdown puts it
// back once.
//
// The EMS copy is one handle named "__ZOVI__" of 8 logical pages of 16 KB: plane k (blue,
// red, green, intensity) holds its first 16000 bytes at offset 0 of page 2k and its second
// 16000 bytes at offset 0 of page 2k + 1. All copying goes through physical page 0.
#include "program/program.h"

namespace zovi::gvram {

constexpr int kGvramPlanes = 4;
constexpr uint16_t kPlaneBytes = 32000;
constexpr uint16_t kHalfPlaneBytes = 16000;
constexpr uint16_t kEmsCopyPages = 8;
constexpr const char kEmsHandleName[8] = {'_', '_', 'Z', 'O', 'V', 'I', '_', '_'};

// 0: EMS ready (RF_EMS_READY set). -1: EMS not usable, the message shown and a key waited
// for; the run goes on without a copy. Failures after the allocation end the program (3).
int EmsSetUp(program::Program& prog);
void SaveGvramToEms(program::Program& prog);
// Runs inside the shutdown: a mapping failure ends the process at once with status 3.
void RestoreGvramFromEms(program::Program& prog);
// Puts the page frame's earlier mapping back and frees the handle; a failure ends the
// process at once with status 3.
void EmsRelease(program::Program& prog);

// Four blocks of 32000 bytes, all obtained before copying; none obtained ends with status 5.
void SaveGvramToMain(program::Program& prog);
bool GvramSavedToMain(const program::Program& prog);
void RestoreGvramFromMain(program::Program& prog);

}  // namespace zovi::gvram
