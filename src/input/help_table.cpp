#include "input/help_table.h"

namespace zovi::input {

// Shift-JIS, exactly as shown; the ¥ key is the single byte 5Ch.
const HelpEntry kHelpTable[kHelpEntries] = {
    {"\x81\xA9\x81\xAA\x81\xAB\x81\xA8",
     "\x83J\x81[\x83\\\x83\x8B\x88\xDA\x93\xAE"},  // 1: ←↑↓→ カーソル移動
    {"ROLL UP/DOWN", "\x83J\x81[\x83\\\x83\x8B\x88\xDA\x93\xAE"},  // 2: ROLL UP/DOWN カーソル移動
    {"12345678", "FM/SSG\x83p\x81[\x83g\x83}\x83X\x83N"},  // 3: 12345678 FM/SSGパートマスク
    {"ASDFGHJK", "PCM\x83p\x81[\x83g\x91I\x91\xF0"},       // 4: ASDFGHJK PCMパート選択
    {"GRPH", "\x91\x81\x91\x97\x82\xE8"},                  // 5: GRPH 早送り
    {"ESC", "\x8FI\x97\xB9"},                              // 6: ESC 終了
    {"Q",
     "\x83"
     "f\x83"
     "B\x83\x8C\x83N\x83g\x83\x8A\x82\xF0\x95\xCF\x8DX\x82\xB5\x82\xC4\x8FI\x97\xB9"},  // 7: Q
                                                                                        // ディレクトリを変更して終了
    {"INS", "\x89\x89\x91t\x91\xAC\x93x\x8F\xE3"},  // 8: INS 演奏速度上
    {"DEL", "\x89\x89\x91t\x91\xAC\x93x\x89\xBA"},  // 9: DEL 演奏速度下
    {"BS",
     "\x83"
     "f\x83"
     "B\x83\x8C\x83N\x83g\x83\x8A\x82\xF0\x8F\xE3\x82\xAA\x82\xE9"},  // 10: BS ディレクトリを上がる
    {"\\",
     "\x83z\x81[\x83\x80\x83"
     "f\x83"
     "B\x83\x8C\x83N\x83g\x83\x8A\x82\xD6\x88\xDA\x93\xAE"},  // 11: ¥ ホームディレクトリへ移動
    {"HOME\xA5L",
     "\x83h\x83\x89\x83"
     "C\x83u\x91I\x91\xF0"},  // 12: HOME･L ドライブ選択
    {"RETURN",
     "\x83"
     "f\x83"
     "B\x83\x8C\x83N\x83g\x83\x8A\x88\xDA\x93\xAE"},  // 13: RETURN ディレクトリ移動
    {"RETURN", "\x8B\xC8\x89\x89\x91t"},              // 14: RETURN 曲演奏
    {"SHIFT+RETURN", "PDX\x82\xF0\x82\xA0\x82\xEA\x82\xCE\x83\x8D\x81[\x83h"},  // 15: SHIFT+RETURN
                                                                                // PDXをあればロード
    {"CTRL +RETURN",
     "PDX\x82\xF0\x88\xEA\x8E\x9F\x95\xE2\x90\xB3\x82\xB5\x82\xC8\x82\xAA\x82\xE7\x83\x8D\x81["
     "\x83h"},  // 16: CTRL +RETURN PDXを一次補正しながらロード
    {"f\xA5"
     "1",
     "\x89\xB9\x97\xCA\x8F\xE3"},  // 17: f･1 音量上
    {"f\xA5"
     "2",
     "\x89\xB9\x97\xCA\x89\xBA"},  // 18: f･2 音量下
    {"f\xA5"
     "3",
     "\x83t\x83"
     "F\x83"
     "C\x83h\x83"
     "A\x83"
     "E\x83g"},  // 19: f･3 フェイドアウト
    {"f\xA5"
     "4",
     "\x89\x89\x91t\x91\xAC\x93x\x89\xBA"},  // 20: f･4 演奏速度下
    {"f\xA5"
     "5",
     "\x89\x89\x91t\x91\xAC\x93x\x8F\xE3"},  // 21: f･5 演奏速度上
    {"f\xA5"
     "6",
     "\x8B\xC8\x92\xE2\x8E~"},  // 22: f･6 曲停止
    {"f\xA5"
     "7",
     "\x8B\xC8\x92\x86\x92"
     "f"},  // 23: f･7 曲中断
    {"f\xA5"
     "8",
     "\x8B\xC8\x8D\xC4\x8AJ"},  // 24: f･8 曲再開
    {"f\xA5"
     "9",
     "\x82o\x82"
     "b\x82l\x82\xF0\x83\x81\x83\x82\x83\x8A\x82\xA9\x82\xE7\x8F\xC1\x8B\x8E"},  // 25: f･9
                                                                                 // ＰＣＭをメモリから消去
    {"f\xA5"
     "10",
     "\x83h\x83\x89\x83"
     "C\x83u\x91I\x91\xF0"},  // 26: f･10 ドライブ選択
    {"f\xA5"
     "11",
     "\x91O\x89\x89\x91t"},  // 27: f･11 前演奏
    {"f\xA5"
     "12",
     "\x8E\x9F\x89\x89\x91t"},  // 28: f･12 次演奏
    {"f\xA5"
     "13",
     "\x89\x89\x91t\x83"
     "f\x83o\x83"
     "C\x83X\x91I\x91\xF0"},  // 29: f･13 演奏デバイス選択
    {"f\xA5"
     "14",
     "\x83}\x83X\x83^\x81[\x83"
     "f\x83`\x83\x85\x81[\x83\x93\x92l\x8F\xE3"},  // 30: f･14 マスターデチューン値上
    {"f\xA5"
     "15",
     "\x83}\x83X\x83^\x81[\x83"
     "f\x83`\x83\x85\x81[\x83\x93\x92l\x89\xBA"},  // 31: f･15 マスターデチューン値下
    {"f\xA5"
     "16",
     "\x83t\x83"
     "F\x83"
     "C\x83h\x83"
     "A\x83"
     "E\x83g\x82\xC5\x8B\xC8\x82\xF0\x8FI\x97\xB9"},  // 32: f･16 フェイドアウトで曲を終了
    {"f\xA5"
     "17",
     "\x82\xB7\x82\xAE\x82\xC9\x8B\xC8\x82\xF0\x8FI\x97\xB9"},  // 33: f･17 すぐに曲を終了
    {"f\xA5"
     "18",
     "\x89\x89\x91t\x83"
     "f\x83o\x83"
     "C\x83X\x82\xCC\x8F\x89\x8A\xFA\x89\xBB"},  // 34: f･18 演奏デバイスの初期化
    {"f\xA5"
     "19",
     "\x83\x89\x83\x93\x83_\x83\x80\x82\xC9\x91I\x91\xF0\x82\xB5\x82\xC4\x95\xB7\x82\xAD"},  // 35:
                                                                                             // f･19
                                                                                             // ランダムに選択して聞く
    {"f\xA5"
     "20",
     "\x8FI\x97\xB9"},                                           // 36: f･20 終了
    {"A", "DevSel\x8E\x9E:ZADO.MDV\x90V\x8BK\x8D\xEC\x90\xAC"},  // 37: A DevSel時:ZADO.MDV新規作成
    {"RETURN",
     "DevSel\x8E\x9E:\x8C\x88\x92\xE8(ZADO.MDV\x8F\x91\x8D\x9E\x96\xB3)"},  // 38: RETURN
                                                                            // DevSel時:決定(ZADO.MDV書込無)
    {"SPACE",
     "DevSel\x8E\x9E:\x8C\x88\x92\xE8(ZADO.MDV\x8F\x91\x8D\x9E\x97L)"},  // 39: SPACE
                                                                         // DevSel時:決定(ZADO.MDV書込有)
    {"\x81\xAA\x81\xAB",
     "DevSel\x8E\x9E:\x83J\x81[\x83\\\x83\x8B\x88\xDA\x93\xAE"},  // 40: ↑↓ DevSel時:カーソル移動
    {"\x81\xA9\x81\xA8",
     "DevSel\x8E\x9E:\x83"
     "f\x83o\x83"
     "C\x83X\x91I\x91\xF0"},  // 41: ←→ DevSel時:デバイス選択
    {"1(\xC3\xDD\xB7\xB0)",
     "PCM\x96\xB3\x8E\x9E:\x83}\x83X\x83^\x81[\x83"
     "f\x83`\x83\x85\x81[\x83\x93\x8F\xE3"},  // 42: 1(ﾃﾝｷｰ) PCM無時:マスターデチューン上
    {"2(\xC3\xDD\xB7\xB0)",
     "PCM\x96\xB3\x8E\x9E:\x83}\x83X\x83^\x81[\x83"
     "f\x83`\x83\x85\x81[\x83\x93\x89\xBA"},  // 43: 2(ﾃﾝｷｰ) PCM無時:マスターデチューン下
    {"-(\xC3\xDD\xB7\xB0)",
     "MXR\x8F\xED\x92\x93\x8E\x9E:\x91O\x82\xCC\x8B\xC8\x82\xD6"},  // 44: -(ﾃﾝｷｰ)
                                                                    // MXR常駐時:前の曲へ
    {"+(\xC3\xDD\xB7\xB0)",
     "MXR\x8F\xED\x92\x93\x8E\x9E:\x8E\x9F\x82\xCC\x8B\xC8\x82\xD6"},  // 45: +(ﾃﾝｷｰ)
                                                                       // MXR常駐時:次の曲へ
    {",(\xC3\xDD\xB7\xB0)",
     "MXR\x8F\xED\x92\x93\x8E\x9E:PDX\x82\xF0\x83\x8D\x81[\x83h\x82\xB7\x82\xE9"},  // 46: ,(ﾃﾝｷｰ)
                                                                                    // MXR常駐時:PDXをロードする
    {".(\xC3\xDD\xB7\xB0)",
     "MXR\x8F\xED\x92\x93\x8E\x9E:PDX\x82\xF0\x83\x8D\x81[\x83h\x82\xB5\x82\xC8\x82\xA2"},  // 47:
                                                                                            // .(ﾃﾝｷｰ)
                                                                                            // MXR常駐時:PDXをロードしない
    {"/(\xC3\xDD\xB7\xB0)",
     "MXR\x8F\xED\x92\x93\x8E\x9E:random/seq.\x90\xD8\x91\xD6"},  // 48: /(ﾃﾝｷｰ)
                                                                  // MXR常駐時:random/seq.切替
    {"HELP", "\x82\xB1\x82\xCC\x95\\\x8E\xA6"},                   // 49: HELP この表示
};

}  // namespace zovi::input
