#pragma once
// Runs a ZOVI_SCRIPT (script_parser.h) against the machine, as a participant of Service().
//
// Each command happens when machine time reaches it: `wait MS` puts the next command MS
// milliseconds after the moment the wait ran; every other command follows at once, except:
//
// - A key (`key`, and each character of `type`) is pressed with its modifiers going down
//   first, and the next command waits until the program has taken the key from the BIOS
//   buffer and kHoldMs more have passed (at most kTakeTimeoutMs in all). Only then are the
//   modifiers released: the program reads the shift byte at 0000:053Ah while it handles a
//   key, so they must still be down then. Keys go in one at a time, as a person types.
// - A click (`mouse X Y left|right`) holds the button kClickMs and leaves it up kClickMs
//   before the next command, so a program polling the mouse sees both edges.
//
// With the virtual clock (no window), time moves when the program polls for input and finds
// none (machine/idle.h), whichever loop it is in, so a scripted run is exactly repeatable.
// When the script is used up and the program has then polled the keyboard kIdleMs times in a
// row without finding a key (a second of waiting for one), the run ends with status 124 and a
// line on stderr, so a script can never hang. Time passing in other waits (a fade-out running down
// at the end) does not count, but kUsedUpLimitMs of machine time after the end of the script end
// the run in any case. With the wall clock (a window) the run simply goes on when the script is
// used up.
//
// Output files are written where the script names them, relative to the working directory.
// A file that cannot be written ends the run with status 125 and a line naming the script
// line and the reason.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "host/script_parser.h"
#include "machine/serviced.h"

namespace zovi::machine {
class Machine;
}

namespace zovi::host {

inline constexpr int kScriptUsedUpStatus = 124;
inline constexpr int kScriptFailedStatus = 125;

// Commands that need parts of the host not every build has. Each writes its file (or starts
// writing it) and returns an empty string, or a one-line reason.
struct ScriptHooks {
  std::function<std::string(const std::string& path)> writeState;  // `state FILE`
  std::function<std::string(const std::string& path)> startAudio;  // `audio FILE`
};

// "NAME:LINE: reason" for the first command the hooks cannot carry out, or empty.
std::string UnsupportedCommand(const std::vector<ScriptCommand>& commands, const ScriptHooks& hooks,
                               const std::string& name);

class ScriptRunner : public machine::Serviced {
 public:
  static constexpr uint64_t kHoldMs = 20;
  static constexpr uint64_t kTakeTimeoutMs = 1000;
  static constexpr uint64_t kClickMs = 50;
  static constexpr uint64_t kIdleMs = 1000;
  static constexpr uint64_t kUsedUpLimitMs = 60000;

  // Attaches to the machine. `quiet`: end a used-up run with status 0 and no line (a
  // headless run without a script, already announced by the host).
  ScriptRunner(machine::Machine& machine, std::vector<ScriptCommand> commands, std::string name,
               ScriptHooks hooks, std::ostream& err, bool quiet = false);
  ~ScriptRunner() override;
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  void TakeInput() override;
  uint64_t NextDue() const override;

  bool usedUp() const { return next_ >= commands_.size() && pending_ == Pending::None; }

 private:
  enum class Pending { None, KeyTaken, ButtonDown };

  bool PendingDone(uint64_t now);
  void FinishPending(uint64_t now);
  void Run(const ScriptCommand& c, uint64_t now);
  void PressKey(const ScriptCommand& c, uint64_t now);
  void Hold(uint8_t key, bool down);
  void Click(const ScriptCommand& c, uint64_t now);
  void WriteText(const ScriptCommand& c);
  void WriteShot(const ScriptCommand& c, uint64_t now);
  void RunHook(const ScriptCommand& c, const std::function<std::string(const std::string&)>& h);
  void CheckUsedUp(uint64_t now);
  [[noreturn]] void Fail(const ScriptCommand& c, const std::string& reason);

  machine::Machine& machine_;
  std::vector<ScriptCommand> commands_;
  std::string name_;
  ScriptHooks hooks_;
  std::ostream& err_;
  bool quiet_;
  size_t next_ = 0;
  uint64_t due_ = 0;  // the next command waits for this machine time
  Pending pending_ = Pending::None;
  uint64_t pendingSince_ = 0;
  std::optional<uint64_t> takenAt_;     // when the pressed key was found taken
  std::vector<uint8_t> heldModifiers_;  // pressed by the pending key, released after it
  std::vector<uint8_t> heldKeys_;       // held by `down`
  uint64_t usedUpAt_ = UINT64_MAX;      // machine time the script was found used up
  uint64_t emptyPollsFrom_ = 0;         // the keyboard's empty-poll count when the wait began
};

}  // namespace zovi::host
