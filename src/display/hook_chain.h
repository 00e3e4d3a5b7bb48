#pragma once
// Putting a display hook into the driver's hook chain and taking it out again. The hook
// keeps the two pointers the driver had; taking it out puts exactly those back, so hooks
// are removed in the reverse order of their installation.
#include "platform/far_routine.h"
#include "program/program.h"

namespace zovi::display {

using program::HookLink;
using HookBody = void (*)(program::Program&, platform::HookRegs&);

// Places `body` as far code, keeps the control block pointer and the driver's two hook
// pointers in `link`, and makes the hook the first of the chain.
void InstallHook(program::Program& p, HookLink& link, HookBody body, const char* name);
// Puts the pointers kept in `link` back and takes the hook's code away. Nothing when the
// hook is not installed.
void RemoveHook(program::Program& p, HookLink& link);
// The end of every hook: DX and BP as the driver gave them, then a far jump to the hook
// that was first before this one.
void ChainToNext(program::Program& p, const HookLink& link, platform::HookRegs& entry);

}  // namespace zovi::display
