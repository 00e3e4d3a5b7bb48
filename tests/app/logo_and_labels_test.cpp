/*
 * Writes the logo characters and function-key labels through the app's calls, then reads them back
 * through the platform's font and key calls. The logo test depends on order: InstallLogo keeps the
 * replaced patterns in startupState, and RestoreLogo later puts them back from the same run. The
 * label tests compare the key table with FkeyLabels for both sets and languages, then check the
 * layout of the labels themselves.
 */
#include <gtest/gtest.h>

#include "app/fkey_labels.h"
#include "app/logo.h"
#include "platform/fkey.h"
#include "platform/font.h"
#include "program/preferences.h"
#include "support/program_fixture.h"

namespace zovi::app {
namespace {

using testing::ProgramFixture;

FontPattern ReadPattern(program::Program& prog, uint16_t code) {
  FontPattern p{};
  platform::FontRead(prog.platform, code, p.data());
  return p;
}

TEST(LogoTest, InstallKeepsTheUsersPatternsAndRestoreGivesThemBack) {
  ProgramFixture f;
  program::Program& prog = f.program();
  FontPattern users{};
  users[0] = 0x02;
  users[1] = 0x02;
  // The row bytes run from 14 to 231 without wrapping, so all differ and a shifted or partly saved
  // pattern fails the comparison.
  for (int i = 2; i < program::kFontPatternBytes; ++i) users[i] = uint8_t(i * 7);
  platform::FontDefine(prog.platform, 0x7622, users.data());

  InstallLogo(prog);
  for (int i = 0; i < program::kLogoChars; ++i) {
    EXPECT_EQ(ReadPattern(prog, kLogoCodes[i]), LogoPattern(i)) << "character " << i;
  }
  EXPECT_EQ(prog.startupState.logoPatterns[1], users);

  RestoreLogo(prog);
  EXPECT_EQ(ReadPattern(prog, 0x7622), users);
  // The test defined nothing at 7621h, so its restored pattern is the two size bytes followed by
  // 32 zero row bytes.
  FontPattern blank{};
  blank[0] = 0x02;
  blank[1] = 0x02;
  EXPECT_EQ(ReadPattern(prog, 0x7621), blank);
}

TEST(LogoTest, TheFourCharactersAreSixteenBySixteenAndDiffer) {
  for (int i = 0; i < program::kLogoChars; ++i) {
    EXPECT_EQ(LogoPattern(i)[0], 0x02);
    EXPECT_EQ(LogoPattern(i)[1], 0x02);
    // With j below i, the four characters give six pairs and none meets itself.
    for (int j = 0; j < i; ++j) EXPECT_NE(LogoPattern(i), LogoPattern(j));
  }
}

TEST(FkeyLabelsTest, EachSetLandsOnTheTenKeysAndShowsOnTheFunctionKeyLine) {
  ProgramFixture f;
  program::Program& prog = f.program();
  platform::FkeyLineShow(prog.platform);
  for (uint8_t language : {program::HL_ENGLISH, program::HL_JAPANESE}) {
    prog.helpLanguage = language;
    // Normal comes last here, as Japanese does above, so the screen checks after the loops see the
    // Japanese unshifted labels.
    for (LabelSet set : {LabelSet::Shift, LabelSet::Normal}) {
      WriteFkeyLabels(prog, set);
      uint8_t all[platform::kFkeyAllBytes];
      platform::FkeyReadAll(prog.platform, all);
      for (int key = 0; key < kFkeyLabelKeys; ++key) {
        FkeyLabel got;
        // Labels lie back to back: f3 (key 2) starts at 2 * kFkeyLabelBytes.
        std::copy_n(all + key * kFkeyLabelBytes, kFkeyLabelBytes, got.begin());
        EXPECT_EQ(got, FkeyLabels(set, language)[key])
            << "f" << key + 1 << " language " << int(language);
      }
    }
  }
  // f･3 is shown in columns 19-24, f･9 in 64-69 of row 25.
  EXPECT_EQ(f.TextAt(19, 25, 6), " F.O. ");
  EXPECT_EQ(f.TextAt(64, 25, 6), "ClrPcm");
}

TEST(FkeyLabelsTest, LabelsAreSixBytesOfTextThenZeros) {
  for (uint8_t language : {program::HL_JAPANESE, program::HL_ENGLISH}) {
    for (LabelSet set : {LabelSet::Normal, LabelSet::Shift}) {
      for (const FkeyLabel& label : FkeyLabels(set, language)) {
        for (int i = 0; i < 6; ++i) EXPECT_NE(label[i], 0);
        for (int i = 6; i < kFkeyLabelBytes; ++i) EXPECT_EQ(label[i], 0);
      }
    }
  }
  // Shift-JIS "終了" sits between two spaces on f･20.
  const FkeyLabel& quit = FkeyLabels(LabelSet::Shift, program::HL_JAPANESE)[9];
  // Two bytes per character, 8F49h and 97B9h, fill positions 1 to 4 of the six.
  EXPECT_EQ(quit[1], 0x8F);
  EXPECT_EQ(quit[2], 0x49);
  EXPECT_EQ(quit[3], 0x97);
  EXPECT_EQ(quit[4], 0xB9);
}

}  // namespace
}  // namespace zovi::app
