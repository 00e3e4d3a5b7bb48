/*
 * Plays a list of script commands into the machine, keyboard and mouse input as well as dumps to
 * files, as a service attached to it. TakeInput runs commands in order until one has to wait,
 * either for a time in due_ or for a pending key or click to finish, and picks up there on a later
 * call. Once the list is used up, CheckUsedUp decides when to end a run on the virtual clock.
 * Failures and that ending leave by throwing ProcessExit.
 */
#include "host/script.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <ostream>

#include "host/png_writer.h"
#include "host/screen_image.h"
#include "machine/bios/key_tables.h"
#include "machine/bios/keyboard.h"
#include "machine/machine.h"
#include "machine/mouse/mouse.h"
#include "machine/process_exit.h"
#include "machine/video/text_dump.h"

namespace zovi::host {

using machine::MsToSamples;

std::string UnsupportedCommand(const std::vector<ScriptCommand>& commands, const ScriptHooks& hooks,
                               const std::string& name) {
  // Reports the first command whose hook is not set, with its script line; an empty string means
  // all can run.
  for (const ScriptCommand& c : commands) {
    const char* what = nullptr;
    if (c.op == ScriptOp::State && !hooks.writeState) what = "state: the driver state";
    if (c.op == ScriptOp::Audio && !hooks.startAudio) what = "audio: sound output";
    if (what)
      return name + ":" + std::to_string(c.line) + ": " + what + " is not available in this build";
  }
  return {};
}

ScriptRunner::ScriptRunner(machine::Machine& machine, std::vector<ScriptCommand> commands,
                           std::string name, ScriptHooks hooks, std::ostream& err, bool quiet)
    : machine_(machine),
      commands_(std::move(commands)),
      name_(std::move(name)),
      hooks_(std::move(hooks)),
      err_(err),
      quiet_(quiet) {
  // Attached last, when the members TakeInput uses are set up; the destructor detaches, so the
  // machine must outlive the runner.
  machine_.Attach(this);
}

ScriptRunner::~ScriptRunner() {
  machine_.Detach(this);
}

uint64_t ScriptRunner::NextDue() const {
  // While a key or click is pending, due_ does not tell when the next command can run, so no time
  // is given; the same goes for a used-up script.
  return next_ < commands_.size() && pending_ == Pending::None ? due_ : UINT64_MAX;
}

void ScriptRunner::TakeInput() {
  uint64_t now = machine_.clock().Now();
  // One reading of the clock serves the whole pass, so commands without a wait between them run at
  // the same machine time.
  while (true) {
    if (pending_ != Pending::None) {
      if (!PendingDone(now)) return;
      FinishPending(now);
    }
    if (next_ >= commands_.size()) return CheckUsedUp(now);
    if (now < due_) return;
    Run(commands_[next_++], now);
  }
}

bool ScriptRunner::PendingDone(uint64_t now) {
  // A button is held for a fixed time, whether or not the program looked at it.
  if (pending_ == Pending::ButtonDown) return now >= pendingSince_ + MsToSamples(kClickMs);
  // Gives up on a program that never reads the key, so the script cannot hang here.
  if (now >= pendingSince_ + MsToSamples(kTakeTimeoutMs)) return true;
  if (!takenAt_) {
    if (machine_.keyboard().HasWaitingKey()) return false;
    // The hold time counts from the first call that finds the buffer empty, not from the press.
    takenAt_ = now;
  }
  return now >= *takenAt_ + MsToSamples(kHoldMs);
}

void ScriptRunner::FinishPending(uint64_t now) {
  if (pending_ == Pending::ButtonDown) {
    machine_.mouse().SetButtons(false, false);
    // Keeps the button up for a while before the next command, so two clicks in a row do not merge
    // into one. max keeps a later due time.
    due_ = std::max(due_, now + MsToSamples(kClickMs));
  }
  // Releases only what PressKey pressed itself, last pressed first. After a click the list is
  // empty.
  for (auto it = heldModifiers_.rbegin(); it != heldModifiers_.rend(); ++it)
    machine_.keyboard().KeyUp(*it);
  heldModifiers_.clear();
  pending_ = Pending::None;
}

void ScriptRunner::Run(const ScriptCommand& c, uint64_t now) {
  switch (c.op) {
    case ScriptOp::Key:
      return PressKey(c, now);
    case ScriptOp::Down:
      return Hold(c.key, true);
    case ScriptOp::Up:
      return Hold(c.key, false);
    case ScriptOp::Mouse:
      return Click(c, now);
    case ScriptOp::Wait:
      // Counted from now, not from the previous due time, so time spent on a pending key is not
      // taken off the wait.
      due_ = now + MsToSamples(c.ms);
      return;
    case ScriptOp::Text:
      return WriteText(c);
    case ScriptOp::Shot:
      return WriteShot(c, now);
    case ScriptOp::State:
      return RunHook(c, hooks_.writeState);
    case ScriptOp::Audio:
      return RunHook(c, hooks_.startAudio);
  }
}

void ScriptRunner::PressKey(const ScriptCommand& c, uint64_t now) {
  machine::Keyboard& kb = machine_.keyboard();
  // Modifiers a `down` already holds stay as they are.
  for (auto [wanted, key] : {std::pair{c.shift, uint8_t(machine::kKeyShift)},
                             std::pair{c.ctrl, uint8_t(machine::kKeyCtrl)},
                             std::pair{c.grph, uint8_t(machine::kKeyGrph)}}) {
    if (!wanted || kb.IsDown(key)) continue;
    kb.KeyDown(key);
    // Remembered for FinishPending. With SHIFT already held by a `down`, it is not listed, and so
    // stays down after this key.
    heldModifiers_.push_back(key);
  }
  kb.KeyDown(c.key);
  // The key goes up at once, but the modifiers stay down until it is taken, for a program that
  // looks at their state when it reads the key.
  kb.KeyUp(c.key);
  pending_ = Pending::KeyTaken;
  pendingSince_ = now;
  takenAt_.reset();
}

void ScriptRunner::Hold(uint8_t key, bool down) {
  if (down)
    machine_.keyboard().KeyDown(key);
  else
    machine_.keyboard().KeyUp(key);
}

void ScriptRunner::Click(const ScriptCommand& c, uint64_t now) {
  machine::Mouse& mouse = machine_.mouse();
  mouse.SetPosition(c.x, c.y);
  // A move alone leaves nothing pending, so the next command may run in the same pass.
  if (c.button == MouseButton::None) return;
  mouse.SetButtons(c.button == MouseButton::Left, c.button == MouseButton::Right);
  pending_ = Pending::ButtonDown;
  pendingSince_ = now;
}

void ScriptRunner::WriteText(const ScriptCommand& c) {
  std::string text = machine::TextScreenUtf8(machine_);
  std::ofstream out(c.path, std::ios::binary | std::ios::trunc);
  if (out) out.write(text.data(), std::streamsize(text.size()));
  // Closed before the last test because buffered bytes may fail only when they are flushed.
  if (out) out.close();
  if (!out) Fail(c, "cannot write " + c.path + ": " + std::strerror(errno));
}

void ScriptRunner::WriteShot(const ScriptCommand& c, uint64_t now) {
  std::vector<uint32_t> frame;
  ScreenImage(machine_, now, frame);
  std::string error = WritePng(c.path, frame.data(), kScreenWidth, kScreenHeight);
  if (!error.empty()) Fail(c, "cannot write " + c.path + ": " + error);
}

void ScriptRunner::RunHook(const ScriptCommand& c,
                           const std::function<std::string(const std::string&)>& hook) {
  // A hook returns an empty string for success, else the reason.
  std::string error = hook ? hook(c.path) : "not available in this build";
  if (!error.empty()) Fail(c, "cannot write " + c.path + ": " + error);
}

void ScriptRunner::CheckUsedUp(uint64_t now) {
  // Only a virtual clock ends the run here, and not before a closing `wait` is over.
  if (machine_.clock().mode() != machine::Clock::Mode::Virtual || now < due_) return;
  const uint64_t emptyPolls = machine_.idle().emptyKeyPolls();
  // UINT64_MAX marks that the end has not been seen yet; the first pass after it notes the time
  // and the poll count.
  if (usedUpAt_ == UINT64_MAX) {
    usedUpAt_ = now;
    emptyPollsFrom_ = emptyPolls;
  }
  // A key in the buffer means the program is not waiting for one: count again from here.
  if (machine_.keyboard().HasWaitingKey()) emptyPollsFrom_ = emptyPolls;
  // The counter is never reset, so the difference counts. If it stood at 500 at the end and a key
  // still waited at 520, counting starts again from 520.
  bool waited = emptyPolls - emptyPollsFrom_ >= kIdleMs;
  bool overdue = now >= usedUpAt_ + MsToSamples(kUsedUpLimitMs);
  if (!waited && !overdue) return;
  if (quiet_) throw machine::ProcessExit{0};
  err_ << "zovi: " << name_ << ": the script is used up and "
       << (waited ? "the program waits for a key" : "the run has gone on for a minute")
       << "; ending the run with status " << kScriptUsedUpStatus << "\n";
  err_.flush();
  throw machine::ProcessExit{kScriptUsedUpStatus};
}

void ScriptRunner::Fail(const ScriptCommand& c, const std::string& reason) {
  err_ << "zovi: " << name_ << ":" << c.line << ": " << reason << "\n";
  err_.flush();
  // Does not return: the commands after the failed one are not run.
  throw machine::ProcessExit{kScriptFailedStatus};
}

}  // namespace zovi::host
