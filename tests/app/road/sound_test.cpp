// What a player hears in the real mission, played through its controls: the engine's own mixer
// renders every frame (as the sound device would play it), and a listening backend notes which
// clip started at which rendered frame, so each event's own stretch of the mix can be measured.
//
// With REVENANT_SOUND_DIR set, each recording is also written there as a WAV file, with its
// peak and loudness printed.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/aim_assist.h"
#include "support/mission_play.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/mixer.h"
#include "engine/audio/sound_effects.h"
#include "engine/audio/wav_file.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/render/material.h"
#include "engine/ui/button.h"
#include "game/presentation/click_sound.h"
#include "game/presentation/sound_manager.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/rect_transform.h"
#include "game/enemies/enemy_world.h"
#include "game/mission/mission_rules.h"
#include "game/settings/settings.h"
#include "kit/grenade.h"

namespace road {
namespace {

// The mixer as the device, noting each voice it starts.
class ListeningBackend : public engine::AudioBackend {
 public:
  struct Heard {
    std::string clip;
    std::size_t frame;   // the first rendered frame it sounds in
    std::size_t length;  // [Units: frames]
    float volume, pan;
  };
  engine::Mixer mixer{44100};
  std::vector<Heard> heard;

  engine::VoiceId play(const engine::AudioClipRef& clip, const engine::VoiceParams& p) override {
    const engine::VoiceId v = mixer.play(clip, p);
    if (v != 0)
      heard.push_back({clip->name(), mixer.recording().size() / 2,
                       static_cast<std::size_t>(clip->length() * mixer.sample_rate() / std::clamp(p.pitch, 0.25f, 4.0f)),
                       p.volume, p.pan});
    return v;
  }
  void update(engine::VoiceId v, const engine::VoiceParams& p) override { mixer.update(v, p); }
  void stop(engine::VoiceId v) override { mixer.stop(v); }
  bool is_playing(engine::VoiceId v) const override { return mixer.is_playing(v); }
  void set_master_volume(float volume) override { mixer.set_master_volume(volume); }
  void advance(double seconds) override { mixer.advance(seconds); }
};

struct Level {
  float peak = 0, rms = 0, left = 0, right = 0;  // rms of each channel
};

// Of the rendered frames [from, from + length).
Level level_of(const std::vector<float>& stereo, std::size_t from, std::size_t length) {
  Level l;
  double sl = 0, sr = 0;
  const std::size_t end = std::min(stereo.size() / 2, from + length);
  for (std::size_t f = from; f < end; ++f) {
    l.peak = std::max({l.peak, std::abs(stereo[2 * f]), std::abs(stereo[2 * f + 1])});
    sl += stereo[2 * f] * stereo[2 * f];
    sr += stereo[2 * f + 1] * stereo[2 * f + 1];
  }
  const double n = static_cast<double>(std::max<std::size_t>(end > from ? end - from : 0, 1));
  l.left = static_cast<float>(std::sqrt(sl / n));
  l.right = static_cast<float>(std::sqrt(sr / n));
  l.rms = std::sqrt((l.left * l.left + l.right * l.right) / 2);
  return l;
}

class MissionSound : public MissionPlay {
 protected:
  MissionSound() {
    auto b = std::make_unique<ListeningBackend>();
    ears = b.get();
    ears->mixer.set_recording(true);
    engine_.system<engine::AudioSystem>().set_backend(std::move(b));
  }

  const std::vector<float>& mix() const { return ears->mixer.recording(); }
  std::size_t now() const { return mix().size() / 2; }

  // Every play of a clip whose name starts with `prefix`, since frame `since`.
  std::vector<ListeningBackend::Heard> heard(std::string_view prefix, std::size_t since = 0) const {
    std::vector<ListeningBackend::Heard> out;
    for (const auto& h : ears->heard)
      if (h.frame >= since && std::string_view(h.clip).starts_with(prefix)) out.push_back(h);
    return out;
  }
  // The loudest stretch of the mix among the plays of `prefix`.
  Level loudest(std::string_view prefix) const {
    Level best;
    for (const auto& h : heard(prefix)) {
      const Level l = level_of(mix(), h.frame, h.length);
      if (l.rms > best.rms) best = l;
    }
    return best;
  }

  // Through the player's setting, so each event is measured on its own.
  void music_off() { game::settings(engine_).set(game::Setting::music_volume, 0); }

  void save_wav(const std::string& name) const {
    const Level l = level_of(mix(), 0, now());
    std::printf("[sound] %s: %.1f s, peak %.3f (%.2f dBFS), rms %.4f (%.1f dBFS), limiter in %.3f, gain down to %.3f\n",
                name.c_str(), static_cast<double>(now()) / 44100, l.peak, 20 * std::log10(std::max(l.peak, 1e-9f)), l.rms,
                20 * std::log10(std::max(l.rms, 1e-9f)), ears->mixer.input_peak(), ears->mixer.lowest_gain());
    if (const char* dir = std::getenv("REVENANT_SOUND_DIR"); dir && *dir)
      engine::write_wav(std::string(dir) + "/" + name + ".wav", 44100, mix());
  }

  engine::NavMeshAgent& agent(std::size_t i) { return *zombie(i).object().get_component<engine::NavMeshAgent>(); }
  const engine::Transform& eye() { return engine::Camera::main(engine_)->transform(); }
  engine::Vec3 feet() { return engine_.find_with_tag("Player")->transform().position(); }
  // Sends every zombie from `first` on to a far corner, out of earshot.
  void send_away(std::size_t first) {
    for (std::size_t i = first; i < mm->created_enemies.size(); ++i) agent(i).warp({-100, 0, -100 + static_cast<float>(i)});
  }
  // Puts zombie i `metres` from the player toward `direction`, facing the player.
  void bring(std::size_t i, engine::Vec3 direction, float metres) {
    const engine::Vec3 at = feet() + glm::normalize(engine::Vec3{direction.x, 0, direction.z}) * metres;
    agent(i).warp(at);
    const engine::Vec3 to_player = feet() - at;
    // Yaw from +z toward +x.
    zombie(i).transform().set_rotation(engine::euler_degrees({0, glm::degrees(std::atan2(to_player.x, to_player.z)), 0}));
  }
  engine::Input& input() { return engine_.system<engine::Input>(); }
  engine::Vec2 screen_middle(std::string_view name) {
    return engine_.find(name)->get_component<engine::ui::RectTransform>()->screen_center();
  }
  // WEAPON goes back and forth between the slots; the knife is the desktop's key 3.
  void tap_until_in_hand(const std::string& name) {
    if (name == "Knife") key("3");
    for (int i = 0; i < 3 && in_hand_name() != name; ++i) tap("WeaponButton");
    ASSERT_EQ(in_hand_name(), name);
  }
  // More zombies from the scene's templates, placed as the mission places its own.
  void add_zombies(std::size_t total) {
    auto& world = game::enemies::enemy_world(engine_);
    for (std::size_t i = mm->created_enemies.size(); i < total; ++i) {
      engine::SceneObject& copy = engine_.instantiate(*mm->all_enemies[i % mm->all_enemies.size()]);
      copy.set_active(true);
      copy.transform().set_position(feet() + engine::Vec3{0, 0, 40});
      world.set_agent_enabled(copy, true);
      mm->created_enemies.emplace_back(&copy);
    }
    frames(2);
  }

  ListeningBackend* ears = nullptr;
};

// A fight, start to end, through the controls: every event makes its sound, each heard in its
// own stretch of the mix well above the quiet before the fight, and nothing reaches full scale.
TEST_F(MissionSound, EveryEventOfAFightIsHeardInTheMix) {
  engine_.system<app::AimAssist>().enabled = false;
  enter({.weapon1 = "AR15",
         .weapon2 = "Glock",
         .rounds1 = 30,
         .rounds2 = 1,
         .items = {"Water Bottle", "Grenade"},
         .ammo = {{"5.56mm Rounds", 30}}},
        /*mission=*/7);
  music_off();
  ASSERT_GE(mm->created_enemies.size(), 2u);
  send_away(0);
  seconds(1);
  const Level quiet = level_of(mix(), now() - 44100 / 2, 44100 / 2);

  // The bag: the button's click, the bag opening, a drink.
  vitals().hydratation = 40;
  tap("InventoryButton");
  tap(slot_showing("Water Bottle"));
  tap("UseItem");
  seconds(1.2);
  tap("CloseBagButton");

  // Walking down the street, then the guns.
  hands().stick({0, 1});
  seconds(2);
  hands().stick({0, 0});
  tap_until_in_hand("AR15");
  tap("FireButton");
  seconds(0.6);
  tap("ReloadButton");
  seconds(2.5);
  tap_until_in_hand("Glock");
  tap("FireButton");
  seconds(0.5);
  tap("FireButton");  // empty, and no 9mm carried: a dry trigger
  seconds(0.3);

  // The knife: a swing at the air, then at a zombie brought up close.
  tap_until_in_hand("Knife");
  tap("FireButton");
  seconds(0.6);
  bring(0, eye().forward(), 1.3f);
  seconds(0.2);
  tap("FireButton");
  // It roars and strikes.
  ASSERT_TRUE(run_until([&] { return !heard("strike").empty(); }, 8)) << "the zombie never struck";
  // A grenade thrown down the street.
  tap("GrenadeButton");
  tap("FireButton");
  ASSERT_TRUE(run_until([&] { return engine_.find_component<kit::Grenade>() == nullptr; }, 5)) << "it never went off";
  seconds(2);

  // Hurt badly (as the blows would leave the player): the heart pounds.
  vitals().health = 20;
  seconds(2.5);
  vitals().health = 100;
  seconds(0.5);

  // A zombie groaning nearby, unseen: it wanders off, away from the player.
  bring(1, -eye().forward(), 12);
  zombie(1).transform().set_rotation(eye().rotation());
  run_until([&] { return !heard("groan_").empty(); }, 20);
  send_away(1);
  // Last, as it ends the mission: it is shot down.
  tap_until_in_hand("AR15");
  engine_.system<app::AimAssist>().enabled = true;
  const engine::Vec2 fire = screen_middle("FireButton");
  input().feed_touch(5, engine::TouchAction::down, fire);
  const bool died = run_until([&] { return zombie(0).health <= 0; }, 6);
  input().feed_touch(5, engine::TouchAction::up, fire);
  ASSERT_TRUE(died) << "the zombie was not shot dead";
  engine_.system<app::AimAssist>().enabled = false;
  seconds(1.5);

  save_wav("fight");

  const struct {
    const char* clip;
    float at_least;  // [Units: rms of the mix over the clip's length]
  } events[] = {
      {"click", 0.003f},     {"inventory_open", 0.01f}, {"drink", 0.01f}, {"footstep_", 0.004f}, {"shot_rifle", 0.05f},
      {"reload", 0.01f},     {"shot_pistol", 0.04f},    {"dry_fire", 0.003f}, {"swing", 0.01f},  {"blade_hit", 0.02f},
      {"roar_", 0.02f},      {"strike", 0.02f},         {"death_", 0.01f}, {"toss", 0.01f},      {"explosion", 0.02f},
      {"groan_", 0.003f},    {"heartbeat", 0.01f},
  };
  for (const auto& e : events) {
    SCOPED_TRACE(e.clip);
    ASSERT_FALSE(heard(e.clip).empty()) << "never played";
    const Level l = loudest(e.clip);
    EXPECT_GT(l.rms, e.at_least);
    EXPECT_GT(l.rms, 3 * quiet.rms);
  }
  EXPECT_FALSE(heard("groan_").empty()) << "no zombie groaned in 20 s";
  const Level whole = level_of(mix(), 0, now());
  EXPECT_LT(whole.peak, engine::Mixer::kCeiling);
  EXPECT_GT(whole.peak, 0.2f);
}

// Each gun its own report: the heavier, the louder and longer.
TEST_F(MissionSound, EachGunHasItsReport) {
  enter({.weapon1 = "SCAR", .weapon2 = "M82A1", .rounds1 = 20, .rounds2 = 10});
  music_off();
  send_away(0);
  seconds(0.5);
  tap_until_in_hand("SCAR");
  tap("FireButton");
  seconds(1);
  tap_until_in_hand("M82A1");
  tap("FireButton");
  seconds(2);
  ASSERT_EQ(heard("shot_battle_rifle").size(), 1u);
  ASSERT_EQ(heard("shot_sniper").size(), 1u);
  EXPECT_GT(loudest("shot_battle_rifle").rms, 0.05f);
  EXPECT_GT(heard("shot_sniper")[0].length, heard("shot_battle_rifle")[0].length);
}

// The mission sets up without making its sounds; the first shot is made as it is fired and heard
// in full from its first frame. (Run on its own, as the suite runs, nothing made it before.)
TEST_F(MissionSound, TheFirstShotOfTheFirstMissionIsHeard) {
  const bool made_before = engine::sfx::shot(engine::sfx::Gun::rifle)->is_made();
  enter({.weapon1 = "AR15", .rounds1 = 30});
  music_off();
  send_away(0);
  if (!made_before) {
    EXPECT_FALSE(engine::sfx::shot(engine::sfx::Gun::rifle)->is_made()) << "the set-up made the rifle's report";
  }
  tap_until_in_hand("AR15");
  tap("FireButton");
  seconds(0.6);
  ASSERT_EQ(heard("shot_rifle").size(), 1u);
  const auto h = heard("shot_rifle")[0];  // a copy: the list is a temporary
  EXPECT_GT(h.length, 44100u / 4);
  EXPECT_GT(level_of(mix(), h.frame, 441).peak, 0.1f) << "silent in its first 10 ms";
  EXPECT_GT(loudest("shot_rifle").rms, 0.05f);
}

// A zombie on the player's left is heard on the left, one on the right on the right, and
// farther off it is quieter.
TEST_F(MissionSound, AZombieIsHeardFromItsSideAndFadesWithDistance) {
  enter({}, /*mission=*/7);
  music_off();
  ASSERT_GE(mm->created_enemies.size(), 2u);
  send_away(0);
  seconds(0.5);
  const engine::Vec3 right = eye().right();
  struct Side {
    engine::Vec3 toward;
    float metres;
    Level heard;
  } sides[] = {{-right, 8, {}}, {right, 8, {}}, {-right, 30, {}}};
  for (Side& s : sides) {
    const std::size_t since = now();
    bring(0, s.toward, s.metres);
    ASSERT_TRUE(run_until([&] { return !heard("roar_", since).empty() || !heard("groan_", since).empty(); }, 15))
        << "the zombie made no sound";
    seconds(1.5);
    auto voices = heard("roar_", since);
    if (voices.empty()) voices = heard("groan_", since);
    s.heard = level_of(mix(), voices[0].frame, voices[0].length);
    send_away(0);
    seconds(2);  // its voice dies away out of earshot
  }
  EXPECT_GT(sides[0].heard.left, 2 * sides[0].heard.right) << "left: " << sides[0].heard.left << " right: " << sides[0].heard.right;
  EXPECT_GT(sides[1].heard.right, 2 * sides[1].heard.left);
  EXPECT_LT(sides[2].heard.left, 0.6f * sides[0].heard.left) << "30 m away is not quieter than 8 m";
  EXPECT_GT(sides[2].heard.left, 0.0005f) << "30 m away is not heard at all";
}

// Thirty zombies roaring, groaning and striking around a player firing on automatic, with a
// grenade going off among them: the mix is limited under full scale instead of clipping.
TEST_F(MissionSound, ThirtyZombiesInEarshotStayUnderFullScale) {
  // The mission and rank with the largest crowd.
  int mission = 0, most = 0;
  for (int m = 0; m < 16; ++m) {
    int n = 0;
    for (int c : game::mission::mission_counters(m, 73)) n += c;
    if (n > most) most = n, mission = m;
  }
  enter({.weapon1 = "AR15", .rounds1 = 30, .items = {"Grenade"}, .ammo = {{"5.56mm Rounds", 120}}, .rank = 73}, mission);
  add_zombies(30);  // the largest mission has a few fewer
  ASSERT_GE(mm->created_enemies.size(), 30u);
  for (std::size_t i = 0; i < 30; ++i) {
    const float a = static_cast<float>(i) * 0.2094f;  // a ring around the player
    bring(i, {std::cos(a), 0, std::sin(a)}, 6 + static_cast<float>(i % 5) * 2);
  }
  send_away(30);
  ears->mixer.reset_meters();
  const std::size_t from = now();
  tap("GrenadeButton");
  tap("FireButton");
  seconds(0.5);
  tap_until_in_hand("AR15");
  const engine::Vec2 fire = screen_middle("FireButton");
  input().feed_touch(5, engine::TouchAction::down, fire);
  seconds(6);
  input().feed_touch(5, engine::TouchAction::up, fire);
  seconds(1);
  save_wav("crowd");

  EXPECT_GE(heard("roar_", from).size(), 20u);
  EXPECT_FALSE(heard("explosion", from).empty());
  EXPECT_GE(heard("shot_rifle", from).size(), 20u);
  const Level l = level_of(mix(), from, now() - from);
  EXPECT_LT(l.peak, engine::Mixer::kCeiling);
  EXPECT_GT(ears->mixer.input_peak(), 1.0f) << "the crowd was never loud enough to need the limiter";
  EXPECT_EQ(ears->mixer.clamped_samples(), 0);
  EXPECT_GT(l.rms, 0.05f) << "limited into near silence";
}

}  // namespace
}  // namespace road

namespace road {
namespace {

// Footsteps follow what the player sees underfoot: asphalt on a street, pavement on the
// concrete stage, metal on a wreck, dirt on a sandbag wall; landing on it is a
// step too, and walking on it steps at the stride.
TEST_F(MissionPlay, FootstepsSoundOfTheGroundUnderfoot) {
  enter({});
  engine::SceneObject& player = *engine_.find_with_tag("Player");
  auto top_of = [](const engine::SceneObject& o) {
    return o.transform().position() + engine::Vec3{0, o.transform().local_scale().y / 2, 0};
  };
  auto first_solid = [&](std::string_view prefix, engine::Surface surface) -> engine::SceneObject* {
    engine::SceneObject* geometry = engine_.find("Geometry", true);
    for (std::size_t i = 0; geometry && i < geometry->child_count(); ++i) {
      engine::SceneObject* o = geometry->child(i);
      const auto* r = o->get_component<engine::MeshRenderer>();
      if (std::string_view(o->name).starts_with(prefix) && r && r->material().surface == surface) return o;
    }
    return nullptr;
  };
  engine::SceneObject* street = engine_.find("StreetX", true);
  engine::SceneObject* stage = first_solid("Stage", engine::Surface::concrete);
  engine::SceneObject* car = first_solid("Cover", engine::Surface::metal);
  engine::SceneObject* sandbags = first_solid("Cover", engine::Surface::cloth);
  ASSERT_TRUE(street && stage && car && sandbags);
  const struct {
    const char* where;
    engine::Vec3 at;
    const char* heard;
  } cases[] = {
      {"street", top_of(*street) + engine::Vec3{0, 0, 7}, "footstep_asphalt"},
      {"stage", top_of(*stage), "footstep_pavement"},
      {"car", top_of(*car), "footstep_metal"},
      {"sandbags", top_of(*sandbags), "footstep_dirt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    player.transform().set_position(c.at + engine::Vec3{0, 0.5f, 0});
    frames(1);
    sounds_played();
    seconds(1);
    ASSERT_LT(glm::distance(player.transform().position(), c.at), 1.5f) << "the player did not land there";
    const std::vector<std::string> heard = sounds_played();
    const auto step = std::find_if(heard.begin(), heard.end(), [](const std::string& s) { return s.starts_with("footstep_"); });
    ASSERT_NE(step, heard.end()) << "landing made no step";
    EXPECT_EQ(*step, c.heard);
  }

  // Walking down the street: a step every stride, more often running.
  player.transform().set_position(cases[0].at + engine::Vec3{0, 0.5f, 0});
  seconds(1);
  auto steps_in = [&](const std::function<void()>& move) {
    sounds_played();
    move();
    int n = 0;
    for (const std::string& h : sounds_played()) n += h == "footstep_asphalt";
    return n;
  };
  // The W key walks (the floating stick runs as soon as it is pushed far).
  const int walking = steps_in([&] { play("hold w 2\n", "walk"); });
  seconds(0.5);
  const int running = steps_in([&] {
    hands().stick({0, 1});
    seconds(2);
    hands().stick({0, 0});
  });
  EXPECT_GE(walking, 3);  // 7 m at 3.5 m/s, a step each 1.7 m
  EXPECT_LE(walking, 5);
  EXPECT_GT(running, walking);
}

}  // namespace
}  // namespace road

namespace road {
namespace {

// The mission's music runs on past the end of its loop without a jump in the samples there.
TEST_F(MissionSound, TheMissionsMusicLoopsWithoutAClickAtItsSeam) {
  enter({});
  game::settings(engine_).set(game::Setting::effects_volume, 0);  // the music alone
  send_away(0);
  const auto music = heard("music_tense");
  ASSERT_EQ(music.size(), 1u);
  const std::size_t seam = music[0].frame + music[0].length;
  ASSERT_TRUE(run_until([&] { return now() > seam + 44100; }, 20));
  // The largest step between neighbouring samples at the seam, against the loop's own.
  auto largest_step = [&](std::size_t from, std::size_t to) {
    float m = 0;
    for (std::size_t f = from + 1; f < to; ++f)
      for (int c = 0; c < 2; ++c) m = std::max(m, std::abs(mix()[2 * f + c] - mix()[2 * (f - 1) + c]));
    return m;
  };
  const float within = largest_step(music[0].frame + 4410, seam - 64);
  const float at_seam = largest_step(seam - 64, seam + 64);
  EXPECT_GT(within, 0.001f) << "no music";
  EXPECT_LE(at_seam, within);
  EXPECT_GT(level_of(mix(), seam, 44100).rms, 0.5f * level_of(mix(), seam - 44100, 44100).rms) << "the loop stopped";
}

// Every scene's music is its loop in the music group, at the player's music volume.
TEST_F(MissionPlay, EachSceneHasItsMusicAtThePlayersVolume) {
  const struct {
    int scene;
    const char* loop;
  } scenes[] = {{content::kTitleScreen, "music_calm"}, {content::kHub, "music_calm"},
                {content::kTutorial, "music_calm"}, {content::kMission, "music_tense"}};
  for (const auto& s : scenes) {
    SCOPED_TRACE(s.loop);
    game::settings(engine_).set(game::Setting::music_volume, 1);
    ASSERT_TRUE(engine_.open_scene(s.scene));
    frames(3);
    auto* music = engine_.find("Music", true);
    ASSERT_NE(music, nullptr);
    auto* source = music->get_component<engine::AudioSource>();
    ASSERT_TRUE(source && source->is_playing());
    EXPECT_EQ(source->clip->name(), s.loop);
    EXPECT_TRUE(source->loop);
    engine::NullAudioBackend& device = *engine_.system<engine::AudioSystem>().null_backend();
    engine::VoiceId voice = 0;
    for (const auto& p : device.plays())
      if (p.clip == s.loop) voice = p.voice;
    ASSERT_NE(device.voice_params(voice), nullptr);
    const float full = device.voice_params(voice)->volume;
    game::settings(engine_).set(game::Setting::music_volume, 0.25f);
    EXPECT_NEAR(device.voice_params(voice)->volume, full * 0.25f, 1e-4f);
    game::settings(engine_).set(game::Setting::effects_volume, 0);  // the music's own volume stays
    EXPECT_NEAR(device.voice_params(voice)->volume, full * 0.25f, 1e-4f);
    game::settings(engine_).set(game::Setting::effects_volume, 1);
  }
}

// Every button of every scene clicks through the scene's sound manager, as the interface
// sounds are bound; only the bag's shade, a tap beside the window, closes it silently.
TEST_F(MissionPlay, EveryButtonOfEverySceneClicks) {
  for (int scene : {content::kTitleScreen, content::kHub, content::kTutorial, content::kMission}) {
    SCOPED_TRACE(scene);
    ASSERT_TRUE(engine_.open_scene(scene));
    frames(3);
    auto* sounds = engine_.find_component<game::SoundManager>(true);
    ASSERT_NE(sounds, nullptr);
    EXPECT_TRUE(sounds->clickSound && sounds->pickupSound && sounds->inventoryOpenSound);
    int buttons = 0;
    for (engine::ui::Button* b : engine_.find_components<engine::ui::Button>(true)) {
      if (b->object().name == "BagShade") continue;
      ++buttons;
      EXPECT_NE(b->object().get_component<game::ClickSound>(), nullptr) << b->object().name << " is silent";
    }
    EXPECT_GT(buttons, 3);
  }
}

}  // namespace
}  // namespace road

namespace road {
namespace {

// Each kind of zombie has a voice of its own: its groans, roar and death cry.
TEST_F(MissionPlay, EachZombieKindHasItsOwnVoice) {
  enter({});
  const struct {
    const char* tag;
    const char* voice;
  } kinds[] = {{"zombiewalker", "walker"}, {"zombiecrawler", "crawler"}, {"armsdealer", "dealer"},
               {"zombiedog", "dog"},       {"zombiesoldier", "soldier"}, {"zombierunner", "runner"}};
  ASSERT_EQ(mm->all_enemies.size(), std::size(kinds));
  for (std::size_t k = 0; k < std::size(kinds); ++k) {
    SCOPED_TRACE(kinds[k].tag);
    const auto& z = *mm->all_enemies[k]->get_component<game::ZombieEnemy>();
    EXPECT_EQ(mm->all_enemies[k]->tag, kinds[k].tag);
    const std::string voice = kinds[k].voice;
    ASSERT_TRUE(z.roar && z.deathSound);
    EXPECT_EQ(z.roar->name(), "roar_" + voice);
    EXPECT_EQ(z.deathSound->name(), "death_" + voice);
    ASSERT_EQ(z.groans.size(), static_cast<std::size_t>(engine::sfx::kGroanVariants));
    for (const auto& g : z.groans) EXPECT_EQ(g->name(), "groan_" + voice);
    const auto* source = mm->all_enemies[k]->get_component<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->spatial_blend, 1.0f);  // heard from where it stands
  }
}

}  // namespace
}  // namespace road
