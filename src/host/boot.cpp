#include "host/boot.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>

#include "host/host_help.h"
#include "host/script.h"
#include "host/sdl_frontend.h"
#include "machine/chargen/chargen.h"
#include "machine/console/console.h"
#include "machine/machine.h"
#include "machine/process_exit.h"

namespace zovi::host {
namespace {

// Reads and checks the script; nullopt after its error line.
std::optional<std::vector<ScriptCommand>> LoadScript(const std::string& path,
                                                     const ScriptHooks& hooks, std::ostream& err) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  if (!in || in.bad()) {
    err << "zovi: cannot read the script " << path << ": " << std::strerror(errno) << "\n";
    return std::nullopt;
  }
  ParsedScript parsed = ParseScript(text.str(), path);
  std::string error = parsed.error;
  if (error.empty()) error = UnsupportedCommand(parsed.commands, hooks, path);
  if (!error.empty()) {
    err << "zovi: " << error << "\n";
    return std::nullopt;
  }
  return std::move(parsed.commands);
}

// Why a headless run without a script stops when the program waits for a key.
const char* HeadlessLine(const HostSettings& s) {
  if (s.noDisplay)
    return "zovi: no display (DISPLAY and WAYLAND_DISPLAY are unset): running without a "
           "window until the program waits for a key";
  return "zovi: no window and no ZOVI_SCRIPT: running until the program waits for a key";
}

struct Attached {
  std::unique_ptr<SdlFrontEnd> window;
  std::unique_ptr<ScriptRunner> script;
};

int Run(machine::Machine& machine, int argc, char** argv, const ProgramEntry& program) {
  platform::Platform p{&machine};
  try {
    return program(p, argc, argv);
  } catch (const machine::ProcessExit& e) {
    return e.status;
  }
}

}  // namespace

int Boot(int argc, char** argv, const EnvLookup& getenv, const ProgramEntry& program,
         std::ostream& out, std::ostream& err) {
  if (argc > 1 && std::strcmp(argv[1], kHostHelpOption) == 0) {
    out << kHostHelp;
    return 0;
  }
  SettingsResult read = ReadSettings(getenv);
  for (const std::string& w : read.warnings) err << "zovi: " << w << "\n";
  if (!read.error.empty()) {
    err << "zovi: " << read.error << "\n";
    return 1;
  }
  const HostSettings& s = read.settings;
  ScriptHooks hooks;
  std::optional<std::vector<ScriptCommand>> commands;
  if (!s.script.empty() && !(commands = LoadScript(s.script, hooks, err)))
    return kScriptFailedStatus;

  machine::Machine machine(s.machine);
  if (!machine.chargen().error().empty()) err << "zovi: " << machine.chargen().error() << "\n";
  machine.console().SetMirror([&out](std::string_view text) { out << text << std::flush; });

  Attached parts;
  if (s.video == VideoMode::Sdl) {
    std::string error;
    parts.window = SdlFrontEnd::Open(machine, s.scale, error);
    if (!parts.window) {
      err << "zovi: " << error << "\n";
      return 1;
    }
  }
  if (commands) {
    parts.script =
        std::make_unique<ScriptRunner>(machine, std::move(*commands), s.script, hooks, err);
  } else if (s.video == VideoMode::None) {
    err << HeadlessLine(s) << "\n";
    parts.script = std::make_unique<ScriptRunner>(machine, std::vector<ScriptCommand>{}, "", hooks,
                                                  err, /*quiet=*/true);
  }
  int status = Run(machine, argc, argv, program);
  out.flush();
  return status;
}

}  // namespace zovi::host
