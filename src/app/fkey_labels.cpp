#include "app/fkey_labels.h"

#include "platform/fkey.h"
#include "program/preferences.h"

namespace zovi::app {
namespace {

// Six bytes of text, the rest of the definition zero.
constexpr FkeyLabel Label(const char (&text)[7]) {
  FkeyLabel label{};
  for (int i = 0; i < 6; ++i) label[i] = static_cast<uint8_t>(text[i]);
  return label;
}

// Shift-JIS: 音量 89B9 97CA, 曲 8BC8, 停止 92E2 8E7E, 中断 9286 9266, 再開 8DC4 8A4A,
// Ｄ変更 8263 95CF 8D58, 前演奏 914F 8989 9174, 次 8E9F, 終 8F49, 終了 8F49 97B9.
constexpr FkeyLabelSet kNormalLabels = {
    Label("\x89\xb9\x97\xca"
          "UP"),
    Label("\x89\xb9\x97\xca"
          "DN"),
    Label(" F.O. "),
    Label(" Slow "),
    Label(" Fast "),
    Label("\x8b\xc8\x92\xe2\x8e\x7e"),
    Label("\x8b\xc8\x92\x86\x92\x66"),
    Label("\x8b\xc8\x8d\xc4\x8a\x4a"),
    Label("ClrPcm"),
    Label("\x82\x63\x95\xcf\x8d\x58"),
};

constexpr FkeyLabelSet kShiftLabels = {
    Label("\x91\x4f\x89\x89\x91\x74"),
    Label("\x8e\x9f\x89\x89\x91\x74"),
    Label("DevSel"),
    Label("DtneUP"),
    Label("DtneDN"),
    Label("Fade"
          "\x8f\x49"),
    Label("Cut"
          "\x8f\x49"
          " "),
    Label("InitDv"),
    Label("Random"),
    Label(" \x8f\x49\x97\xb9 "),
};

// The same keys in English: the labels that are English already stay as they are.
constexpr FkeyLabelSet kNormalLabelsEnglish = {
    Label("Vol UP"), Label("Vol DN"), Label(" F.O. "), Label(" Slow "), Label(" Fast "),
    Label(" Stop "), Label("Pause "), Label("Resume"), Label("ClrPcm"), Label("Drive "),
};

constexpr FkeyLabelSet kShiftLabelsEnglish = {
    Label(" Prev "), Label(" Next "), Label("DevSel"), Label("DtneUP"), Label("DtneDN"),
    Label("FadEnd"), Label("CutEnd"), Label("InitDv"), Label("Random"), Label(" Quit "),
};

}  // namespace

const FkeyLabelSet& FkeyLabels(LabelSet set, uint8_t language) {
  if (language == program::HL_ENGLISH)
    return set == LabelSet::Shift ? kShiftLabelsEnglish : kNormalLabelsEnglish;
  return set == LabelSet::Shift ? kShiftLabels : kNormalLabels;
}

void WriteFkeyLabels(program::Program& prog, LabelSet set) {
  const FkeyLabelSet& labels = FkeyLabels(set, prog.helpLanguage);
  for (int key = 1; key <= kFkeyLabelKeys; ++key) {
    platform::FkeyWrite(prog.platform, key, labels[key - 1].data());
  }
}

}  // namespace zovi::app
