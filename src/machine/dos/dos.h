#pragma once
// The MS-DOS model: int 21h with the functions the program uses, on drives mapped to host
// directories.
//
// Calls (AH; carry set and the error code in AX on failure):
//   02h DL char out            06h DL char out (DL=FFh: no input here, AL=0)
//   09h DS:DX "$"-ended text   0Bh AL=FFh key waiting, 00h none
//   0Eh DL drive -> AL drives  19h AL current drive       1Ah DS:DX new DTA   2Fh ES:BX DTA
//   25h AL vector <- DS:DX     35h AL vector -> ES:BX     3300h/3301h DL break checking
//   2Ch time of day -> CH hours, CL minutes, DH seconds, DL hundredths
//   3Bh DS:DX chdir            47h DL drive (0 = current), DS:SI 64 bytes <- path
//   3Ch create (CX attr)       3Dh AL access, DS:DX name -> AX handle
//   3Eh BX close               3Fh/40h BX, CX, DS:DX -> AX bytes   42h AL origin, CX:DX -> DX:AX
//   41h DS:DX delete           56h DS:DX old name, ES:DI new name   68h BX commit
//   48h BX paragraphs -> AX    49h ES free                4Ah ES, BX resize
//   4B00h DS:DX program, ES:BX parameter block            4Ch AL exit status
//   4Dh AX child return code   4Eh CX mask, DS:DX pattern 4Fh next   62h BX PSP
//   5Bh create new (CX attr), DS:DX name -> AX handle
//
// The time of day is the host's local time on a wall clock; on a virtual clock it is the
// machine time since boot counted from midnight, so a virtual-clock run sees the same times.
//
// Output to handles 1 and 2 and by 02h/06h/09h goes to `output`; 0Bh asks `keyWaiting`.
// Both are hooks the machine connects to the console and the keyboard BIOS. `opened`, when
// set, hears the DOS name (8.3, Shift-JIS) and the host path of every file 3Dh opens, for
// the host to name the song playing; `openFailed`, when set, the DOS path (Shift-JIS, as the
// caller gave it) of every one 3Dh refuses, for the host to tell a song's bank is missing.
//
// Files and folders are reached only inside their drive's host folder (inside_drive.h): a
// path that a symbolic link leads out of the drive is "access denied" (5), to every call that
// lists, creates, opens, renames or deletes. New path-taking calls go through the same.
//
// Archives on a drive are read-only folders (archive_folders.h): every call that would
// write inside one, or replace the archive file itself, fails as on a write-protected disk;
// a member whose data are damaged (a CRC that fails) does not open: "data error" (17h).
//
// Disk errors DOS would raise as critical errors go to the int 24h handler (see
// critical_error.h): a drive whose host root is missing or unreadable is "drive not
// ready", creating or writing into a read-only directory "write protect", a full disk
// "write fault".
//
// Create new (5Bh) makes a file only where nothing is: a name that exists, or a host entry
// of its host name that DOS does not list (a link out of the drive, a dangling link), is
// "file exists" (50h). No link is followed to make it, so what it opens is always a file
// it made itself, empty and inside its drive.
//
// Rename (56h) gives a file another name on the same drive, in its own directory or another
// (names on two drives: "not same device", 11h). Where DOS refuses a new name that exists
// already, this one replaces that file in one step, as the host's rename(2) does: the name
// stands for the old file until it stands for the renamed one, never for nothing, so a file
// written beside another, committed and renamed over it replaces it whole whatever happens
// meanwhile. Only files are renamed, and a directory or a read-only file is never replaced
// (access denied). The new directory entry is on the disk when the call returns. Commit
// (68h) writes what DOS holds of a file to the disk (the host's fsync).
//
// Child programs cannot run here: 4B00h on a program file that exists runs nothing and
// succeeds, its return code (4Dh) being 0; a program file that does not exist gives
// "file not found" (2) or "path not found" (3).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "machine/dos/archive_folders.h"
#include "machine/dos/arena.h"
#include "machine/dos/critical_error.h"
#include "machine/dos/drives.h"
#include "machine/dos/file_table.h"
#include "machine/dos/find_state.h"
#include "machine/far_ptr.h"
#include "machine/machine_config.h"
#include "machine/registers.h"

namespace zovi::machine {
class Machine;
}

namespace zovi::machine::dos {

class Dos {
 public:
  Dos(Machine& machine, const DosSettings& settings);
  ~Dos();
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  std::function<void(const uint8_t*, size_t)> output;
  std::function<bool()> keyWaiting;
  std::function<void(const std::string& dosName, const std::string& hostPath)> opened;
  std::function<void(const std::string& path)> openFailed;

  void Int21(Regs& regs);

  Drives& drives() { return drives_; }
  Arena& arena() { return arena_; }
  bool breakChecking() const { return break_; }
  FarPtr dta() const { return dta_; }
  // The number of times int 24h has been raised, for tests and diagnostics.
  int criticalErrors() const { return criticalErrors_; }

 private:
  using Handler = void (Dos::*)(Regs&);
  static Handler HandlerFor(uint8_t ah);

  void Fail(Regs& r, uint16_t code);
  void Succeed(Regs& r);
  std::string ReadPath(FarPtr at) const;
  void Write(const uint8_t* data, size_t n);

  // Console, keyboard, process (dos.cpp).
  void CharOut(Regs& r);
  void DirectCharIo(Regs& r);
  void StringOut(Regs& r);
  void KeyStatus(Regs& r);
  void SetVector(Regs& r);
  void GetVector(Regs& r);
  void Break(Regs& r);
  void GetTime(Regs& r);
  void Exit(Regs& r);
  [[noreturn]] void EndProcess(uint8_t status);
  void ReturnCode(Regs& r);
  void GetPsp(Regs& r);
  void Exec(Regs& r);
  // Drives and directories (dos_dirs.cpp).
  void SelectDrive(Regs& r);
  void CurrentDrive(Regs& r);
  void ChDir(Regs& r);
  void GetCurDir(Regs& r);
  // Searches (dos_find.cpp).
  void SetDta(Regs& r);
  void GetDta(Regs& r);
  void FindFirst(Regs& r);
  void FindNext(Regs& r);
  bool NextMatch(Regs& r, uint32_t slot, uint32_t position);
  // Files (dos_files.cpp).
  void Create(Regs& r);
  void CreateNew(Regs& r);
  void Open(Regs& r);
  void OpenPath(Regs& r, const std::string& text);
  void Close(Regs& r);
  void Read(Regs& r);
  void WriteHandle(Regs& r);
  void Seek(Regs& r);
  bool OpenHost(Regs& r, const Resolved& where, int flags, uint8_t access, int drive);
  // Names and commits (dos_replace.cpp).
  void Delete(Regs& r);
  void Rename(Regs& r);
  void Commit(Regs& r);
  // The host paths of a rename: the old name found as open finds a file, the new one as
  // create finds the place of a file (an existing file there is the one to replace).
  bool RenamePaths(Regs& r, std::string* from, std::string* to, int* drive);
  // Where a file of `name` is created (3Ch) or renamed to: its host path and drive. With
  // `mustBeNew` (5Bh) a name that exists already is "file exists".
  bool NewNamePlace(Regs& r, const std::string& name, std::string* hostPath, int* drive,
                    bool mustBeNew = false);
  // Runs a host call that changes the directories `dirs`; a directory DOS may not write
  // into, or a host error that is one to DOS, raises write protect or write fault as a
  // create does. False (and the error set) when the call did not succeed.
  bool ChangeDirectories(Regs& r, int drive, const std::vector<std::string>& dirs,
                         const std::function<int()>& call);
  // Archives (dos_archive.cpp). The walk of a path on through the archive it meets.
  Resolved WalkThrough(const DosPath& path, bool parentOnly);
  // Answers a call that would write inside an archive as DOS does on a write-protected
  // disk: int 24h "write protect", then "access denied". Always false.
  bool RefuseArchiveWrite(Regs& r, int drive);
  // Opens the archive member `where` reached (read access only; see Open).
  void OpenMember(Regs& r, const Resolved& where, uint8_t access, int drive);
  void ReadMember(Regs& r, OpenFile& f);
  void SeekMember(Regs& r, OpenFile& f);
  // Memory (dos_memory.cpp).
  void Allocate(Regs& r);
  void FreeBlock(Regs& r);
  void Resize(Regs& r);

  // Walks a path; a drive that is not ready raises "drive not ready" and the walk is tried
  // again while the handler asks for retries. False (and the error set) when it fails.
  // Raises int 24h for a disk error on `drive`; true when the handler asked for the
  // operation to be tried again and the retries are not used up.
  bool RaiseCritical(int drive, uint8_t code, uint8_t area, bool write, int* retries);
  bool WalkPath(Regs& r, const std::string& path, bool parentOnly, Resolved* out,
                DosPath* parsed = nullptr);

  Machine& machine_;
  Drives drives_;
  Arena arena_;
  FileTable files_;
  FindSlots finds_;
  ArchiveFolders archives_;
  SjisConverter conv_;
  FarPtr dta_;
  bool break_ = false;
  uint8_t childReturn_ = 0;
  int criticalErrors_ = 0;
  // Set when the int 24h handler failed the call itself: the call returns with the
  // registers it was entered with, carry set and this code in AX.
  std::optional<uint16_t> unwind_;
  FarPtr defaultCritError_;
};

}  // namespace zovi::machine::dos
