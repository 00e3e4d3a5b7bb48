#include "host/boot.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>

#include "host/audio_output.h"
#include "host/command_line.h"
#include "host/host_help.h"
#include "host/media_control.h"
#include "host/mpris/mpris.h"
#include "host/now_playing.h"
#include "host/script.h"
#include "host/sdl_frontend.h"
#include "host/start_anew.h"
#include "host/stop_signals.h"
#include "host/tty/last_dir.h"
#include "host/tty/tty_frontend.h"
#include "machine/chargen/chargen.h"
#include "machine/console/console.h"
#include "machine/machine.h"
#include "machine/mxdrv/driver_state.h"
#include "machine/process_exit.h"
#include "machine/sound/sound_system.h"
#include "program/exit_codes.h"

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

// A run's machine and what is attached to it, destroyed in reverse order: the script, the
// window, the media player interface, the note of a missing bank, the sound output
// (finishing its files), the signal handlers, then the machine. The front ends come after
// the media player interface, and it after the note, as their listeners to the files opened
// go in the reverse order they came (now_playing.h).
struct Attached {
  std::unique_ptr<machine::Machine> machine;
  std::unique_ptr<StopSignals> stops;
  std::unique_ptr<AudioOutput> audio;
  std::unique_ptr<MediaControl> media;
  std::unique_ptr<NowPlaying> bankNote;
  std::unique_ptr<mpris::Mpris> mpris;
  std::unique_ptr<SdlFrontEnd> window;
  std::unique_ptr<tty::TtyFrontEnd> terminal;
  std::unique_ptr<ScriptRunner> script;
  // Standard output held back while the terminal shows the screen, printed after it.
  std::string heldOutput;
  bool lineOpen = false;  // the program's output so far does not end with a line break
};

std::string WriteState(machine::Machine& m, const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out << machine::mxdrv::DriverStateJson(m.driver()).dump(2) << "\n";
  if (out) out.close();
  return out ? std::string() : std::strerror(errno);
}

// The script's state and audio commands reach the machine and sound output of the run.
ScriptHooks HooksFor(Attached& parts) {
  ScriptHooks hooks;
  hooks.writeState = [&parts](const std::string& path) { return WriteState(*parts.machine, path); };
  hooks.startAudio = [&parts](const std::string& path) { return parts.audio->AddFile(path); };
  return hooks;
}

// Sound output, window and script runner; false after the error line.
bool AttachParts(Attached& parts, const HostSettings& s,
                 std::optional<std::vector<ScriptCommand>>& commands, std::ostream& err) {
  machine::Machine& machine = *parts.machine;
  std::string warning, error;
  machine.sound().SetFilter(s.filter);
  machine.sound().SetGainDb(s.gainDb);
  parts.audio = AudioOutput::Open(machine.sound(), s.audio, s.audioPath, warning, error);
  if (!warning.empty()) err << "zovi: " << warning << "\n";
  parts.media = std::make_unique<MediaControl>(machine);
  // A song's bank that did not open, said once a load where standard error is free; in the
  // terminal it would break into the screen, which has the title for it.
  if (s.video != VideoMode::Tty) {
    parts.bankNote = std::make_unique<NowPlaying>(machine);
    parts.bankNote->bankMissing = [&err](const std::string& file, const std::string& bank) {
      err << "zovi: " << file << ": no " << bank << "\n" << std::flush;
    };
  }
  if (s.mpris) parts.mpris = mpris::Mpris::Open(machine, *parts.media);
  if (s.video == VideoMode::Sdl && parts.audio)
    parts.window = SdlFrontEnd::Open(
        machine, {.scale = s.scale, .fitDisplay = true, .pageUpRollsUp = s.pageUpRollsUp}, error);
  if (parts.window) parts.window->SetMediaControl(parts.media.get());
  if (s.video == VideoMode::Tty)
    parts.terminal = tty::TtyFrontEnd::Open(machine, s.pageUpRollsUp, error);
  if (parts.terminal && !warning.empty()) parts.terminal->HoldForWarning();
  if (!error.empty()) {
    err << "zovi: " << error << "\n";
    return false;
  }
  if (commands) {
    parts.script = std::make_unique<ScriptRunner>(machine, std::move(*commands), s.script,
                                                  HooksFor(parts), err);
  } else if (s.video == VideoMode::None) {
    err << HeadlessLine(s) << "\n";
    parts.script = std::make_unique<ScriptRunner>(machine, std::vector<ScriptCommand>{}, "",
                                                  ScriptHooks{}, err, /*quiet=*/true);
  }
  return true;
}

int Run(machine::Machine& machine, std::vector<std::string>& args, const ProgramEntry& program) {
  platform::Platform p{&machine};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  try {
    return program(p, int(args.size()), argv.data());
  } catch (const machine::ProcessExit& e) {
    return e.status;
  }
}

// The shell's prompt goes on a line of its own after the final message on a terminal; a
// pipe or file receives the program's bytes as they are. A usage screen points on to the
// host's help, on standard error for the same reason.
void EndOutput(const Attached& parts, int status, std::ostream& out, std::ostream& err) {
  if (parts.lineOpen && isatty(STDOUT_FILENO)) out << "\n" << std::flush;
  if (status == program::kExitUsage)
    err << "zovi: zovi --host-help lists the PC keys and the ZOVI_* settings (zovi --help: both)\n";
}

// Q ends the run in the directory shown: a shell function can go there (tty/last_dir.h).
void LeaveLastDir(machine::Machine& m, const HostSettings& s, int status, std::ostream& err) {
  if (status != tty::kLastDirStatus || s.lastDir.empty()) return;
  std::optional<std::string> dir = tty::ShownDirectory(m);
  if (!dir) return;
  std::string error = tty::WriteLastDir(s.lastDir, *dir);
  if (!error.empty()) err << "zovi: " << error << "\n";
}

// The folder the machine starts in when no folder or song is named: the working
// directory. One the host cannot name (deeper than PATH_MAX, or removed) is refused with
// the reason, as the machine would otherwise start somewhere else.
std::string NameWorkingDirectory(machine::DosSettings& dos) {
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) {
    const bool tooLong = errno == ERANGE || errno == ENAMETOOLONG;
    return "cannot start in the working directory: " +
           (tooLong ? "its path is longer than " + std::to_string(PATH_MAX) + " bytes"
                    : std::string(std::strerror(errno)));
  }
  if (dos.startDirectory.empty()) dos.startDirectory = cwd;
  return "";
}

// A run to its end; `songToOpen` the song the media player interface asked for then.
int BootOnce(int argc, char** argv, const EnvLookup& getenv, const ProgramEntry& program,
             std::ostream& out, std::ostream& err, std::string& songToOpen) {
  if (std::optional<std::string> reply = HostReply(argc, argv)) {
    out << *reply;
    return 0;
  }
  SettingsResult read = ReadSettings(getenv, isatty(STDIN_FILENO) && isatty(STDOUT_FILENO));
  for (const std::string& w : read.warnings) err << "zovi: " << w << "\n";
  if (!read.error.empty()) {
    err << "zovi: " << read.error << "\n";
    return 1;
  }
  ProgramArguments args = ReadProgramArguments(argc, argv, read.settings.machine.dos);
  if (!args.startDirectory.empty()) read.settings.machine.dos.startDirectory = args.startDirectory;
  const HostSettings& s = read.settings;
  std::string cwdError;
  if (read.settings.machine.dos.startDirectory.empty() || !args.error.empty())
    cwdError = NameWorkingDirectory(read.settings.machine.dos);
  if (!cwdError.empty() || !args.error.empty()) {
    err << "zovi: " << (cwdError.empty() ? args.error : cwdError) << "\n";
    return program::kExitOption;  // as the program's -d with a folder it cannot reach
  }
  Attached parts;
  std::optional<std::vector<ScriptCommand>> commands;
  if (!s.script.empty() && !(commands = LoadScript(s.script, HooksFor(parts), err)))
    return kScriptFailedStatus;

  parts.machine = std::make_unique<machine::Machine>(s.machine);
  machine::Machine& machine = *parts.machine;
  if (!machine.chargen().error().empty()) err << "zovi: " << machine.chargen().error() << "\n";
  machine.console().SetMirror([&out, &parts, &s](std::string_view text) {
    if (!text.empty()) parts.lineOpen = text.back() != '\n';
    if (s.video == VideoMode::Tty)
      parts.heldOutput += text;
    else
      out << text << std::flush;
  });
  // Before the window and the terminal library start, which keep handlers already there.
  parts.stops = std::make_unique<StopSignals>(machine, s.video == VideoMode::Tty);
  if (!AttachParts(parts, s, commands, err)) return 1;
  int status = parts.stops->Status(Run(machine, args.args, program));
  out.flush();
  parts.script.reset();
  parts.window.reset();
  parts.terminal.reset();
  out << parts.heldOutput << std::flush;
  EndOutput(parts, status, out, err);
  LeaveLastDir(machine, s, status, err);
  // A sound file that could not be written is a failed run, whatever the program said.
  for (const std::string& line : parts.audio->Finish()) {
    err << "zovi: " << line << "\n";
    if (status == 0) status = 1;
  }
  if (parts.mpris) songToOpen = parts.mpris->TakeSongToOpen(status == 0);
  return status;
}

}  // namespace

int Boot(int argc, char** argv, const EnvLookup& getenv, const ProgramEntry& program,
         std::ostream& out, std::ostream& err) {
  std::string song;
  const int status = BootOnce(argc, argv, getenv, program, out, err, song);
  if (song.empty()) return status;
  out.flush();
  const std::string error = StartAnew(argc > 0 ? argv[0] : "zovi", song);
  err << "zovi: " << error << "\n";
  return 1;
}

}  // namespace zovi::host
