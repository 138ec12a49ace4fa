#pragma once
// The settings page as a panel any scene can place: shown over whatever is under it, with its
// pages (the settings, the controls list, the touch-control editor) of which one shows at a
// time. Its alpha follows on real time, so it works while the game is frozen. `on_refresh` runs
// whenever the page opens or a setting changes, so its readouts show the stored values.
#include <functional>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class SceneObject;
namespace ui {
class CanvasGroup;
}
}  // namespace engine

namespace game {

class TouchLayoutEditor;

class SettingsPanel : public engine::Cloneable<SettingsPanel> {
 public:
  static constexpr float kPanelRate = 8;  // [Units: 1/s]

  engine::ui::CanvasGroup* panel = nullptr;
  std::vector<engine::SceneObject*> pages;  // 0 the settings; then the controls list, the editor
  TouchLayoutEditor* editor = nullptr;      // opened with its page
  int editor_page = 2;
  std::vector<std::function<void()>> on_refresh;
  std::vector<std::function<void()>> on_close;

  bool is_open() const { return open_; }
  int page() const { return page_; }

  void open();
  void close();
  void show_page(int index);
  // Back: from a sub-page to the settings, from the settings closed.
  void back();
  void refresh();

  void step() override;
  void remap_refs(engine::RefRemap& r) override;

 private:
  bool open_ = false;
  int page_ = 0;
};

}  // namespace game
