/*
 * Keeps a run as a list of frames and plays such a list back. While recording, sampled() appends a
 * frame with its input and draw_stage() then adds the state hash to that same frame, so the two
 * must run in that order. Playback mirrors this: feed() hands over a frame's input, and
 * draw_stage() compares the state it led to and moves on.
 */
#include "engine/replay/recorder.h"

#include <filesystem>

#include "engine/replay/recording_file.h"
#include "engine/replay/state_hash.h"
#include "engine/util/log.h"

namespace engine::replay {

Recorder::Recorder(Engine& engine) : engine_(engine) { engine_.system<Input>().set_tap(this); }

void Recorder::start(Recording header, StateHashFn hash) {
  rec_ = std::move(header);
  rec_.frames.clear();
  hash_ = hash ? std::move(hash) : StateHashFn(engine_state_hash);
  on_ = true;
  full_ = false;
  last_hash_.reset();
  screen_ = {rec_.screen_width, rec_.screen_height};
}

void Recorder::sampled(const std::vector<InputEvent>& events) {
  if (!on_) return;
  if (rec_.frames.size() >= max_frames) {
    if (!full_) log::warning("Recording: the run is longer than " + std::to_string(max_frames) + " frames; its first part is kept");
    full_ = true;
    on_ = false;
    return;
  }
  Frame f;
  f.dt = engine_.time().unscaled_delta_exact();
  const std::pair<int, int> screen{engine_.screen().width(), engine_.screen().height()};
  // The first frame always carries the size, and later ones only when it changed.
  if (screen != screen_ || rec_.frames.empty()) f.screen = screen;
  screen_ = screen;
  f.events = events;
  rec_.frames.push_back(std::move(f));
}

void Recorder::draw_stage() {
  if (on_ && !rec_.frames.empty()) {
    // The count includes the current frame, so an interval of 60 puts hashes on frames 60, 120 and
    // so on. The interval must not be 0, since it divides here.
    if (rec_.frames.size() % rec_.check_every == 0) rec_.frames.back().state_hash = hash_(engine_);
    // The last frame a full recording keeps: its state is where a replay of it ends.
    if (rec_.frames.size() == max_frames) last_hash_ = hash_(engine_);
  }
  write_saves();
}

Recording Recorder::finish() const {
  Recording r = rec_;
  // A full recording ended while the game ran on, so the hash kept at its last frame is used
  // instead of the present state.
  r.final_hash = full_ && last_hash_ ? *last_hash_ : hash_ ? hash_(engine_) : engine_state_hash(engine_);
  return r;
}

void Recorder::save_to_data_folder(SaveDone done) {
  if (!on_ && !full_) {
    if (done) done(std::nullopt, "this run is not being recorded");
    return;
  }
  saves_.push_back(std::move(done));
}

void Recorder::write_saves() {
  if (saves_.empty()) return;
  std::vector<SaveDone> saves;
  // The list is emptied before any callback runs, so a callback that asks for another save queues
  // it for a later call and does not disturb the loop below. All requests waiting now share one
  // file.
  saves.swap(saves_);
  std::optional<std::string> path;
  std::string error;
  const std::filesystem::path folder = std::filesystem::path(engine_.data_folder().path()) / "replays";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    error = "cannot make " + folder.string() + ": " + ec.message();
  } else {
    const std::string name = "replay-" + format_date(engine_.clock().now(), "yyyy-MM-dd-HHmmss") + "-" +
                             std::to_string(engine_.time().frame()) + ".rvn";
    const std::string file = (folder / name).string();
    if (write_file_atomically(file, encode(finish()), error)) {
      log::info("Recording: saved " + file);
      path = file;
    } else {
      log::warning("Recording: not saved: " + error);
    }
  }
  for (const SaveDone& d : saves)
    if (d) d(path, error);
}

Replayer::Replayer(Engine& engine) : engine_(engine) { engine_.system<Input>().add_source(*this); }

void Replayer::load(Recording r, StateHashFn hash) {
  rec_ = std::move(r);
  hash_ = hash ? std::move(hash) : StateHashFn(engine_state_hash);
  played_ = 0;
  diverged_at_.reset();
  agreed_at_ = 0;
}

double Replayer::next_dt() const { return done() ? 0 : rec_.frames[played_].dt; }

void Replayer::feed(Input& input) {
  fed_this_frame_ = false;
  // Past the end the flag stays false, so draw_stage() neither counts nor compares anything.
  if (done()) return;
  const Frame& f = rec_.frames[played_];
  if (f.screen) engine_.screen().report_size(f.screen->first, f.screen->second);
  for (const InputEvent& e : f.events) input.feed_event(e);
  fed_this_frame_ = true;
}

void Replayer::draw_stage() {
  if (!fed_this_frame_) return;
  fed_this_frame_ = false;
  const Frame& f = rec_.frames[played_];
  // Counting before the comparison makes the kept frame numbers start at 1.
  ++played_;
  // Checks stop at the first difference, so agreed_at_ stays at the last matching check before it.
  if (!f.state_hash || diverged_at_) return;
  if (hash_(engine_) == *f.state_hash)
    agreed_at_ = played_;
  else
    diverged_at_ = played_;
}

std::uint64_t Replayer::current_hash() const { return hash_ ? hash_(engine_) : engine_state_hash(engine_); }

bool Replayer::final_agrees() const { return done() && current_hash() == rec_.final_hash; }

}  // namespace engine::replay
