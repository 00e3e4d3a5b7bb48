#pragma once
// The desktop's media player interface (MPRIS 2) on the session bus, as
// org.mpris.MediaPlayer2.zovi at /org/mpris/MediaPlayer2, through sd-bus:
//
//   org.mpris.MediaPlayer2         Identity "zovi", DesktopEntry "zovi", CanQuit (Quit is
//                                  ESC), CanRaise false, HasTrackList false
//   org.mpris.MediaPlayer2.Player  PlaybackStatus, Metadata (track_metadata.h), Position,
//                                  Rate 1.0, CanPlay, CanPause, CanGoNext, CanGoPrevious,
//                                  CanControl true, CanSeek false; PlayPause, Play, Pause,
//                                  Stop, Next, Previous as the keys that do them
//                                  (media_control.h); Seek and SetPosition do nothing;
//                                  OpenUri, SupportedUriSchemes "file",
//                                  SupportedMimeTypes "audio/x-mdx"
//
// OpenUri starts zovi anew on a song, as `zovi SONG.MDX` starts: the song is checked
// (song_uri.h, and on a drive), then ESC is pressed and the call waits. When the program
// has ended normally, TakeSongToOpen answers it and lets the bus go, and the host starts
// the new zovi (start_anew.h); a program that has not ended kOpenWaitMs after the ESC (a
// box or the help is open) or ends otherwise gets the call an error, and nothing is opened.
//
// It is served on the machine's thread, between two platform operations: every kPollMs the
// bus's socket is asked, without waiting, whether anything came, and only then is the bus
// processed, so a run nobody asks costs one poll(2) every kPollMs. What it tells is read from
// the driver's state (now_playing.h); PropertiesChanged goes out when the status, the song
// or its metadata changed, looked at every kNotifyMs.
//
// No session bus, or the name held by another program: there is no interface and zovi runs
// as without it; so it is when the bus goes away later.
#include <systemd/sd-bus.h>

#include <cstdint>
#include <memory>
#include <string>

#include "host/now_playing.h"
#include "machine/serviced.h"

namespace zovi::machine {
class Machine;
}

namespace zovi::host {

class MediaControl;

namespace mpris {

class Mpris : public machine::Serviced {
 public:
  static constexpr uint64_t kPollMs = 20;
  static constexpr uint64_t kNotifyMs = 250;
  static constexpr uint64_t kOpenWaitMs = 3000;
  static constexpr const char* kBusName = "org.mpris.MediaPlayer2.zovi";

  // Null when no session bus can be reached.
  static std::unique_ptr<Mpris> Open(machine::Machine& machine, MediaControl& control);
  ~Mpris() override;
  Mpris(const Mpris&) = delete;
  Mpris& operator=(const Mpris&) = delete;

  void TakeInput() override;

  // At the program's end: the host path of the song OpenUri asked for when the program
  // ended normally (the call answered, the bus let go), else empty (the call refused).
  std::string TakeSongToOpen(bool endedNormally);

 private:
  Mpris(machine::Machine& machine, MediaControl& control, sd_bus* bus);
  bool Export();
  void Process();
  void Notify();
  void Close();
  int Open(sd_bus_message* call);
  void RefuseOpen(const char* why);

  static int NameReply(sd_bus_message* reply, void* self, sd_bus_error* error);
  static int Method(sd_bus_message* call, void* self, sd_bus_error* error);
  static int Property(sd_bus* bus, const char* path, const char* interface, const char* property,
                      sd_bus_message* reply, void* self, sd_bus_error* error);

  machine::Machine& machine_;
  MediaControl& control_;
  NowPlaying nowPlaying_;
  sd_bus* bus_;
  sd_bus_slot* nameSlot_ = nullptr;
  sd_bus_slot* rootSlot_ = nullptr;
  sd_bus_slot* playerSlot_ = nullptr;
  SongNow told_;  // the song and status as last announced
  bool nameRefused_ = false;
  uint64_t nextPoll_ = 0;
  uint64_t nextNotify_ = 0;
  sd_bus_message* openCall_ = nullptr;  // the OpenUri call waiting for the program's end
  std::string songToOpen_;
  uint64_t openBy_ = 0;  // when the program should have ended
};

}  // namespace mpris
}  // namespace zovi::host
