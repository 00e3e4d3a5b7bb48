#pragma once
// A user at the keyboard and mouse while a modal box waits: a list of steps, each taken as
// soon as its condition holds, checked on every pass of the machine's service loop (that
// is, between any two platform operations).
#include <functional>
#include <string>
#include <vector>

#include "machine/bios/key_names.h"
#include "machine/bios/key_tables.h"
#include "machine/bios/keyboard.h"
#include "machine/machine.h"
#include "machine/mouse/mouse.h"
#include "machine/serviced.h"

namespace zovi::browser {

class ScriptedUser : public machine::Serviced {
 public:
  struct Step {
    std::function<bool()> when;
    std::function<void()> act;
  };

  explicit ScriptedUser(machine::Machine& m) : m_(m) { m_.Attach(this); }
  ~ScriptedUser() override { m_.Detach(this); }

  void Then(std::function<bool()> when, std::function<void()> act) {
    steps_.push_back({std::move(when), std::move(act)});
  }
  bool Done() const { return next_ == steps_.size(); }

  void TakeInput() override {
    if (next_ < steps_.size() && steps_[next_].when()) steps_[next_++].act();
  }

  // A condition that holds from its n-th check on: lets the program reach its polling loop.
  static std::function<bool()> Passes(int n) {
    return [count = 0, n]() mutable { return ++count >= n; };
  }

  // Queues the key with this name as the keyboard BIOS would.
  void Press(const std::string& name) {
    const auto code = machine::KeyCodeFor(*machine::KeyNumberByName(name), 0);
    m_.keyboard().PressKey(code->scan, code->character);
  }

 private:
  machine::Machine& m_;
  std::vector<Step> steps_;
  size_t next_ = 0;
};

}  // namespace zovi::browser
