#pragma once
// The consent service stand-in's dialog on screen, in the game's own look: a dark panel over a
// dimmed game, one accent colour, the question, the privacy-policy address and two equal
// buttons, one for personalised and one for non-personalised adverts.
//
// It only reads the service's state (dialog_open(), privacy_policy_url()) and calls
// answer_dialog(); the service behaves the same without it. It is built on first use as an
// object of its own that survives scene changes, shown while the service's dialog is open, and
// brought up to date every frame after the components' steps, before drawing. Its canvas sorts
// above the game's and the adverts'.
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "services/consent/consent_service.h"

namespace engine::ui {
class Text;
}

namespace services {

class ConsentDialog : public engine::System {
 public:
  static constexpr std::string_view kDialogName = "ConsentDialog";
  static constexpr std::string_view kPersonalizedName = "ConsentPersonalized";        // a Button
  static constexpr std::string_view kNonPersonalizedName = "ConsentNonPersonalized";  // a Button
  static constexpr int kSortOrder = 30020;

  explicit ConsentDialog(engine::Engine& engine);

  void animate_stage() override;

  // The dialog's root while it is shown, else null.
  engine::SceneObject* dialog() const;

 private:
  void build();

  engine::Engine* engine_;
  ConsentService* consent_;
  engine::Weak<engine::SceneObject> root_;
  engine::ui::Text* privacy_ = nullptr;
  std::string shown_url_;  // the address the privacy line was written for
  bool url_written_ = false;
};

}  // namespace services
