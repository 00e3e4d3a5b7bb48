#pragma once
// The environment block DOS gives the program: the host's variables as "NAME=value" strings,
// an empty string, the word 0001h and the program's own path. PATH is turned into DOS form
// (A:\USR\BIN;B:\TOOLS): each host directory inside a mapped drive becomes its DOS path, the
// others are dropped. Variables that no longer fit the block are left out.
#include <cstdint>
#include <string>
#include <vector>

#include "machine/dos/drives.h"

namespace zovi::machine::dos {

// `hostEnv` is a NULL-terminated list as environ is.
std::vector<uint8_t> BuildEnvironment(char** hostEnv, const Drives& drives, size_t capacity);
// A host PATH value in DOS form.
std::string DosPathList(const std::string& hostPath, const Drives& drives);

}  // namespace zovi::machine::dos
