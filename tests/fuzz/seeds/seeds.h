#pragma once
// The seed inputs of the fuzz harnesses, made here rather than kept as files: small songs
// and banks composed with the demo tool's compiler and writers, device tables, console
// output, scripts and archives, each in the input form of its harness (see tests/fuzz/<name>).
#include <string>
#include <vector>

namespace zovi::fuzz {

struct Seed {
  std::string name;
  std::string bytes;
};

std::vector<Seed> MdxSeeds();
std::vector<Seed> PdxSeeds();
std::vector<Seed> SampleSeeds();
std::vector<Seed> DeviceTableSeeds();
std::vector<Seed> ConsoleSeeds();
std::vector<Seed> ScriptSeeds();
std::vector<Seed> ArchiveSeeds();

}  // namespace zovi::fuzz
