#pragma once
// The on-screen notice that progress cannot be saved (game/profile/save_problem_notice.h), on a
// canvas of its own above every other of a scene's screens.
namespace engine {
class Scene;
}

namespace content {

void build_save_notice(engine::Scene& scene);

}  // namespace content
