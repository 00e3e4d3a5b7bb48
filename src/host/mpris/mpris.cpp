/*
 * Offers the running program on the user's D-Bus as an MPRIS media player. Open exports two
 * interfaces on one object path and asks for the bus name; from then on TakeInput, paced by the
 * machine clock, drives the traffic: Process lets sd-bus call Method, Property and NameReply, and
 * Notify signals what has changed. Plain actions go to MediaControl at once. OpenUri is held
 * instead: its call waits in openCall_ while the program is asked to quit, until TakeSongToOpen
 * accepts it or RefuseOpen turns it down. openCall_ is set only while bus_ is open.
 */
#include "host/mpris/mpris.h"

#include <poll.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/command_line.h"
#include "host/media_control.h"
#include "host/mpris/song_uri.h"
#include "host/mpris/track_metadata.h"
#include "machine/clock.h"
#include "machine/machine.h"

namespace zovi::host::mpris {
namespace {

constexpr const char* kPath = "/org/mpris/MediaPlayer2";
constexpr const char* kRoot = "org.mpris.MediaPlayer2";
constexpr const char* kPlayer = "org.mpris.MediaPlayer2.Player";

struct Named {
  const char* name;
  MediaAction action;
};
// Method looks the D-Bus member name up here. Raise, Seek and SetPosition are exported too but
// have no entry, so they press no key.
constexpr Named kActions[] = {
    {"Play", MediaAction::Play},           {"Pause", MediaAction::Pause},
    {"PlayPause", MediaAction::PlayPause}, {"Stop", MediaAction::Stop},
    {"Next", MediaAction::Next},           {"Previous", MediaAction::Previous},
    {"Quit", MediaAction::Quit},
};

const char* StatusName(PlayState s) {
  if (s == PlayState::Playing) return "Playing";
  if (s == PlayState::Paused) return "Paused";
  return "Stopped";
}

// Writes the a{sv} dictionary: an array of entries, each a string key and a variant. After the
// first failure r stays negative, which skips every later step and is returned.
int AppendMetadata(sd_bus_message* m, const SongNow& song) {
  int r = sd_bus_message_open_container(m, 'a', "{sv}");
  for (const MetadataEntry& e : TrackMetadata(song)) {
    // The one-letter type as a string: 's' becomes "s", which serves both as the variant's
    // signature and as the format of the append. Only 'x' takes the number; other types take the
    // text.
    const char type[2] = {e.type, 0};
    if (r >= 0) r = sd_bus_message_open_container(m, 'e', "sv");
    if (r >= 0) r = sd_bus_message_append(m, "s", e.key.c_str());
    if (r >= 0) r = sd_bus_message_open_container(m, 'v', type);
    if (r >= 0 && e.type == 'x') r = sd_bus_message_append(m, "x", e.number);
    if (r >= 0 && e.type != 'x') r = sd_bus_message_append(m, type, e.text.c_str());
    // The variant closes first, then the entry around it.
    if (r >= 0) r = sd_bus_message_close_container(m);
    if (r >= 0) r = sd_bus_message_close_container(m);
  }
  if (r >= 0) r = sd_bus_message_close_container(m);
  return r;
}

// The properties that never change.
int AppendConstant(sd_bus_message* m, const char* property) {
  static const char* const kTrue[] = {"CanQuit",   "CanPlay",       "CanPause",
                                      "CanGoNext", "CanGoPrevious", "CanControl"};
  for (const char* name : kTrue)
    if (std::strcmp(property, name) == 0) return sd_bus_message_append(m, "b", 1);
  if (!std::strcmp(property, "CanRaise") || !std::strcmp(property, "HasTrackList") ||
      !std::strcmp(property, "CanSeek"))
    return sd_bus_message_append(m, "b", 0);
  if (!std::strcmp(property, "Identity") || !std::strcmp(property, "DesktopEntry"))
    return sd_bus_message_append(m, "s", "zovi");
  if (!std::strcmp(property, "SupportedUriSchemes"))
    return sd_bus_message_append(m, "as", 1, "file");
  if (!std::strcmp(property, "SupportedMimeTypes"))
    return sd_bus_message_append(m, "as", 1, "audio/x-mdx");
  if (!std::strcmp(property, "Rate") || !std::strcmp(property, "MinimumRate") ||
      !std::strcmp(property, "MaximumRate"))
    return sd_bus_message_append(m, "d", 1.0);
  // Not an error to Property, which takes it as "not a constant" and goes on to the changing ones.
  return -ENOENT;
}

// The host path that is a song on one of the drives, or the error told to the caller.
std::string SongError(const SongUri& song, const machine::DosSettings& dos) {
  if (!song.error.empty()) return song.error;
  // The song is tried as the only argument of a command line, so it must pass the same checks as
  // one named at the start. argv needs writable text, hence the local copies.
  std::string name = "zovi", path = song.path;
  char* argv[] = {name.data(), path.data()};
  return ReadProgramArguments(2, argv, dos).error;
}

}  // namespace

std::unique_ptr<Mpris> Mpris::Open(machine::Machine& machine, MediaControl& control) {
  sd_bus* bus = nullptr;
  if (sd_bus_open_user(&bus) < 0) return nullptr;
  std::unique_ptr<Mpris> mpris(new Mpris(machine, control, bus));
  // Destroying the half-made object detaches it from the machine and closes the bus.
  if (!mpris->Export()) return nullptr;
  return mpris;
}

Mpris::Mpris(machine::Machine& machine, MediaControl& control, sd_bus* bus)
    : machine_(machine), control_(control), nowPlaying_(machine), bus_(bus) {
  machine_.Attach(this);
}

Mpris::~Mpris() {
  machine_.Detach(this);
  Close();
}

// May run more than once: each unref gives back null, and the sd-bus unref calls accept null. A
// waiting OpenUri is answered first, while there is still a bus to send on; the final flush writes
// out what is queued.
void Mpris::Close() {
  if (openCall_) RefuseOpen("zovi ended before it could open the song");
  nameSlot_ = sd_bus_slot_unref(nameSlot_);
  rootSlot_ = sd_bus_slot_unref(rootSlot_);
  playerSlot_ = sd_bus_slot_unref(playerSlot_);
  bus_ = sd_bus_flush_close_unref(bus_);
}

int Mpris::Property(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply,
                    void* self, sd_bus_error*) {
  // Constants are tried first, so the song is looked up only for the properties that depend on it.
  int r = AppendConstant(reply, property);
  if (r != -ENOENT) return r;
  Mpris& m = *static_cast<Mpris*>(self);
  const SongNow song = m.nowPlaying_.Song();
  if (!std::strcmp(property, "PlaybackStatus"))
    return sd_bus_message_append(reply, "s", StatusName(song.state));
  // The "x" format reads a 64-bit integer from the variable arguments, so the value must be passed
  // at that width.
  if (!std::strcmp(property, "Position"))
    return sd_bus_message_append(reply, "x", int64_t(song.playedUs));
  if (!std::strcmp(property, "Metadata")) return AppendMetadata(reply, song);
  return -ENOENT;
}

int Mpris::Method(sd_bus_message* call, void* self, sd_bus_error*) {
  Mpris& m = *static_cast<Mpris*>(self);
  const char* member = sd_bus_message_get_member(call);
  // Open answers for itself, now or later; the other methods get an empty reply below.
  if (member && !std::strcmp(member, "OpenUri")) return m.Open(call);
  for (const Named& a : kActions)
    if (member && !std::strcmp(member, a.name)) m.control_.Do(a.action);
  return sd_bus_reply_method_return(call, nullptr);
}

bool Mpris::Export() {
  // The tables are static because sd-bus keeps pointing to them after registration. `this` comes
  // back as the `self` of each callback.
  static const sd_bus_vtable kRootTable[] = {
      SD_BUS_VTABLE_START(0),
      SD_BUS_METHOD("Raise", "", "", Method, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("Quit", "", "", Method, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_PROPERTY("CanQuit", "b", Property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
      SD_BUS_PROPERTY("CanRaise", "b", Property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
      SD_BUS_PROPERTY("HasTrackList", "b", Property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
      SD_BUS_PROPERTY("Identity", "s", Property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
      SD_BUS_PROPERTY("DesktopEntry", "s", Property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
      SD_BUS_PROPERTY("SupportedUriSchemes", "as", Property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
      SD_BUS_PROPERTY("SupportedMimeTypes", "as", Property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
      SD_BUS_VTABLE_END};
  static const sd_bus_vtable kPlayerTable[] = {
      SD_BUS_VTABLE_START(0),
      SD_BUS_METHOD("Next", "", "", Method, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("Previous", "", "", Method, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("Pause", "", "", Method, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("PlayPause", "", "", Method, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("Stop", "", "", Method, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("Play", "", "", Method, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("Seek", "x", "", Method, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("SetPosition", "ox", "", Method, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("OpenUri", "s", "", Method, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_PROPERTY("PlaybackStatus", "s", Property, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
      SD_BUS_PROPERTY("Metadata", "a{sv}", Property, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
      SD_BUS_PROPERTY("Position", "x", Property, 0, 0),
      SD_BUS_PROPERTY("Rate", "d", Property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
      SD_BUS_PROPERTY("MinimumRate", "d", Property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
      SD_BUS_PROPERTY("MaximumRate", "d", Property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
      SD_BUS_PROPERTY("CanGoNext", "b", Property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
      SD_BUS_PROPERTY("CanGoPrevious", "b", Property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
      SD_BUS_PROPERTY("CanPlay", "b", Property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
      SD_BUS_PROPERTY("CanPause", "b", Property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
      SD_BUS_PROPERTY("CanSeek", "b", Property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
      SD_BUS_PROPERTY("CanControl", "b", Property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
      SD_BUS_VTABLE_END};
  // The name request does not wait: its outcome reaches NameReply during a later Process.
  return sd_bus_add_object_vtable(bus_, &rootSlot_, kPath, kRoot, kRootTable, this) >= 0 &&
         sd_bus_add_object_vtable(bus_, &playerSlot_, kPath, kPlayer, kPlayerTable, this) >= 0 &&
         sd_bus_request_name_async(bus_, &nameSlot_, kBusName, 0, NameReply, this) >= 0;
}

// The name is ours, or the bus is let go: another program has it.
int Mpris::NameReply(sd_bus_message* reply, void* self, sd_bus_error*) {
  Mpris& m = *static_cast<Mpris*>(self);
  // In the D-Bus reply 1 means the name is now ours and 4 that it already was; 2 (queued) and 3
  // (taken) count as refused.
  uint32_t result = 0;
  // Closed once the bus is done processing, not from inside it.
  if (sd_bus_message_is_method_error(reply, nullptr) ||
      sd_bus_message_read(reply, "u", &result) < 0 || (result != 1 && result != 4))
    m.nameRefused_ = true;
  return 0;
}

void Mpris::TakeInput() {
  if (!bus_) return;
  const uint64_t now = machine_.clock().Now();
  // The second test catches a clock that was set back: a deadline more than one interval ahead
  // cannot come from the current time, and waiting for it could stall the bus for long.
  if (now >= nextPoll_ || now + machine::MsToSamples(kPollMs) < nextPoll_) {
    nextPoll_ = now + machine::MsToSamples(kPollMs);
    // Refused before Process, so that a new OpenUri arriving in this same poll finds the place
    // free.
    if (openCall_ && now >= openBy_)
      RefuseOpen("zovi did not end at ESC (a box or the help is open)");
    Process();
  }
  // Process may have closed the bus, so bus_ is tested again.
  if (bus_ && (now >= nextNotify_ || now + machine::MsToSamples(kNotifyMs) < nextNotify_)) {
    nextNotify_ = now + machine::MsToSamples(kNotifyMs);
    Notify();
  }
}

int Mpris::Open(sd_bus_message* call) {
  const char* uri = nullptr;
  int r = sd_bus_message_read(call, "s", &uri);
  if (r < 0) return r;
  // Only one song can wait; the first call keeps its place.
  if (openCall_)
    return sd_bus_reply_method_errorf(call, SD_BUS_ERROR_FAILED, "zovi is already opening %s",
                                      songToOpen_.c_str());
  const SongUri song = ReadSongUri(uri);
  const std::string error = SongError(song, machine_.config().dos);
  if (!error.empty())
    return sd_bus_reply_method_errorf(call, SD_BUS_ERROR_INVALID_ARGS, "%s", error.c_str());
  // sd-bus drops its own reference when the handler returns, so one is taken here to answer the
  // call later.
  openCall_ = sd_bus_message_ref(call);
  songToOpen_ = song.path;
  openBy_ = machine_.clock().Now() + machine::MsToSamples(kOpenWaitMs);
  control_.Do(MediaAction::Quit);
  return 1;  // answered when the program has ended
}

// Needs a waiting call. Clearing openCall_ and the song makes room for the next OpenUri.
void Mpris::RefuseOpen(const char* why) {
  sd_bus_reply_method_errorf(openCall_, SD_BUS_ERROR_FAILED, "%s: nothing opened", why);
  openCall_ = sd_bus_message_unref(openCall_);
  songToOpen_.clear();
}

// Gives the song to start anew on, or an empty string when none waits or the program failed.
// Success leaves the bus closed.
std::string Mpris::TakeSongToOpen(bool endedNormally) {
  if (!openCall_) return "";
  if (!endedNormally) {
    RefuseOpen("zovi ended with an error");
    return "";
  }
  sd_bus_reply_method_return(openCall_, nullptr);
  openCall_ = sd_bus_message_unref(openCall_);
  // Let go of the name at once, so that the new zovi finds it free.
  sd_bus_release_name(bus_, kBusName);
  // Moved out with openCall_ already cleared, so Close finds nothing to refuse.
  std::string song = std::move(songToOpen_);
  Close();
  return song;
}

void Mpris::Process() {
  // A poll with no timeout: with nothing to read or write the machine goes on at once.
  pollfd p{sd_bus_get_fd(bus_), short(sd_bus_get_events(bus_)), 0};
  if (p.fd < 0 || poll(&p, 1, 0) <= 0) return;
  int r = 0;
  // One call handles at most one message, so it repeats until none is left. A refused name ends
  // the loop early, and the bus is closed below, outside sd-bus's own processing.
  while (!nameRefused_ && (r = sd_bus_process(bus_, nullptr)) > 0) {
  }
  if (nameRefused_ || r < 0) Close();  // another program has the name, or the bus went away
}

// Compares the song with told_, the state last signalled, and names only the properties that
// differ. Position is left out: it moves all the time, and its table entry promises no change
// signal.
void Mpris::Notify() {
  const SongNow song = nowPlaying_.Song();
  std::vector<const char*> changed;
  if (song.state != told_.state) changed.push_back("PlaybackStatus");
  if (song.play != told_.play || song.title != told_.title || song.hostPath != told_.hostPath ||
      song.lengthUs != told_.lengthUs)
    changed.push_back("Metadata");
  if (changed.empty()) return;
  told_ = song;
  // sd-bus takes a null-terminated list of names and fetches the values itself through Property.
  changed.push_back(nullptr);
  // Sent at once, or queued and written by the next Process.
  sd_bus_emit_properties_changed_strv(bus_, kPath, kPlayer, const_cast<char**>(changed.data()));
}

}  // namespace zovi::host::mpris
