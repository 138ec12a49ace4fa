#pragma once
// A recording of a run: everything the run depends on (the versions, the seed, the date it
// started, its frame time and settings, the data folder's files it started from) and every
// frame's input as the input system sampled it, with a hash of the game state every few frames
// to tell where a replay parts from it.
//
// The file is binary, little-endian, in this order:
//   "RVNTRACE" then u32 format version (kFormatVersion)
//   str game version, u64 seed, 6 x i32 start date and time, f64 fixed frame time (0: real)
//   i32 first scene, i32 screen width, i32 screen height, u8 mouse as touch, u8 windowed,
//   u32 frames between state checks
//   u32 file count, then per file: str name, str bytes
//   u32 frame count, then per frame: f64 frame time, u8 flags (1: screen size follows as two
//     i32, 2: a state hash follows as u64), u32 event count, then per event: u8 kind, i32 code,
//     u8 down, u8 touch action, f32 x, f32 y, f32 amount
//   u64 final state hash
// where str is a u32 length and that many bytes. Reading checks every count and length
// against what is left of the file and against the limits below, so a torn or hostile file
// is refused with the reason, never read past its end.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input.h"
#include "engine/util/clock.h"

namespace engine::replay {

inline constexpr std::uint32_t kFormatVersion = 1;
inline constexpr std::size_t kMaxFileBytes = std::size_t{512} << 20;    // a whole recording
inline constexpr std::size_t kMaxSavedFileBytes = std::size_t{4} << 20;  // one data-folder file
inline constexpr std::uint32_t kMaxSavedFiles = 32;
inline constexpr std::uint32_t kMaxEventsPerFrame = 4096;
inline constexpr std::size_t kMaxNameBytes = 128;

struct SavedFile {
  std::string name;   // a plain file name in the data folder (see plain_file_name)
  std::string bytes;
};

struct Frame {
  double dt = 0;                           // [Units: s] unscaled frame time
  std::optional<std::pair<int, int>> screen;  // the screen size, when it changed this frame
  std::optional<std::uint64_t> state_hash;    // the game state after the frame
  std::vector<InputEvent> events;
};

struct Recording {
  std::uint32_t format_version = kFormatVersion;
  std::string game_version;
  std::uint64_t seed = 0;
  DateTime started{};
  double fixed_dt = 0;  // [Units: s] 0 when the frames ran on real time
  int first_scene = 0;
  int screen_width = 1280, screen_height = 720;
  bool mouse_as_touch = true;
  bool windowed = false;  // recorded in a window (for the reader's information)
  std::uint32_t check_every = 30;
  std::vector<SavedFile> files;
  std::vector<Frame> frames;
  std::uint64_t final_hash = 0;
};

std::string encode(const Recording& r);

struct Decoded {
  std::optional<Recording> recording;
  std::string error;           // why it was refused
  bool other_version = false;  // refused because another format or game version wrote it
};
// Reads a recording made by `game_version`; one made by another game version or in another
// format is refused (other_version set), as is anything torn or out of bounds.
Decoded decode(std::string_view bytes, std::string_view game_version);

// True for a name a recording may carry into a data folder: letters, digits, '-', '_' and '.',
// not starting with '.', at most kMaxNameBytes long. Nothing else can lead out of the folder.
bool plain_file_name(std::string_view name);

}  // namespace engine::replay
