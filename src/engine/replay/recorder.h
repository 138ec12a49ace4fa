#pragma once
// Recording a run and playing one back.
//
// The recorder sees every frame's input as the input system samples it (an InputTap), so what
// a window, a script, the aim helper or a test's thumbs fed is kept alike, with the frame's
// time and the screen size when it changed; after every `check_every` frames it keeps a hash
// of the game state. The game keeps one running in memory from the start of every run, bounded
// by `max_frames`: past that it stops, keeping the first part whole (a replay can only start
// where the run started, so there is no dropping of the oldest frames).
//
// The player plays a recording's frames back through the input system, in place of every other
// hand (it drives alone: the window feeds nothing of its own), and compares the state hash
// wherever the recording holds one; the first frame whose hash differs is kept.
//
//   auto& rec = engine.system<replay::Recorder>();   // before the first frame
//   rec.start(header);                                 // seed, date, files, settings
//   ... frames ...
//   std::string bytes = replay::encode(rec.finish());
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/replay/recording.h"

namespace engine::replay {

using StateHashFn = std::function<std::uint64_t(const Engine&)>;

class Recorder : public System, public InputTap {
 public:
  // Systems live as long as their engine, so neither lets go of the input system.
  explicit Recorder(Engine& engine);

  // Starts a new recording from this header (its frames are dropped); the state hash used is
  // `hash` (the engine's own when empty).
  void start(Recording header, StateHashFn hash = {});
  bool recording() const { return on_; }
  // Stopped at max_frames: what is kept is the run's first part.
  bool full() const { return full_; }
  std::size_t frame_count() const { return rec_.frames.size(); }

  // The recording so far, closed with the state hash as it is now.
  Recording finish() const;
  // Writes it into the data folder's "replays" folder, named by the date and frame, once this
  // frame has ended (so its last state is a whole frame's), then calls `done` with the file's
  // path, or with nothing and the reason (also when nothing is being recorded).
  using SaveDone = std::function<void(const std::optional<std::string>& path, const std::string& error)>;
  void save_to_data_folder(SaveDone done);

  std::size_t max_frames = 30 * 60 * 60;  // half an hour at 60 frames a second

  void sampled(const std::vector<InputEvent>& events) override;
  void draw_stage() override;

 private:
  Engine& engine_;
  Recording rec_;
  StateHashFn hash_;
  bool on_ = false;
  bool full_ = false;
  std::pair<int, int> screen_{0, 0};
  std::optional<std::uint64_t> last_hash_;  // the state after the last frame a full recording keeps
  std::vector<SaveDone> saves_;
  void write_saves();
};

class Replayer : public System, public InputSource {
 public:
  explicit Replayer(Engine& engine);

  void load(Recording r, StateHashFn hash = {});
  const Recording& recording() const { return rec_; }
  // Frames played so far, and whether all of them have been.
  std::size_t played() const { return played_; }
  bool done() const { return played_ >= rec_.frames.size(); }
  // The frame time of the next frame to play.
  double next_dt() const;
  // The first frame (counted from 1) whose state differed from the recording's, if any.
  std::optional<std::size_t> diverged_at() const { return diverged_at_; }
  // The last checked frame that agreed (0 when none did).
  std::size_t agreed_at() const { return agreed_at_; }
  // After the last frame: whether the final state is the recording's.
  bool final_agrees() const;
  std::uint64_t current_hash() const;

  void feed(Input& input) override;
  bool drives_alone() const override { return !done(); }
  void draw_stage() override;

 private:
  Engine& engine_;
  Recording rec_;
  StateHashFn hash_;
  std::size_t played_ = 0;
  bool fed_this_frame_ = false;
  std::optional<std::size_t> diverged_at_;
  std::size_t agreed_at_ = 0;
};

}  // namespace engine::replay
