/*
 * Puts the consent question on screen and keeps that panel in step with ConsentService. Each
 * animate_stage asks the service whether its dialog is open, then either hides the panel or builds
 * and fills it. A button only calls answer_dialog; the panel goes away at the next animate_stage,
 * once the service reports its dialog closed. The panel is held weakly, so one destroyed elsewhere
 * is built anew.
 */
#include "services/consent/consent_dialog.h"

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "services/panel_layout.h"

namespace services {

namespace {

using engine::Color;
using engine::ui::FontStyle;
using engine::ui::TextAnchor;

// The game's look: dark panels, light text, one amber accent.
const Color kDim{0, 0, 0, 0.72f};
const Color kPanel = Color::from_bytes(22, 26, 30);
const Color kAccent = Color::from_bytes(232, 163, 61);
const Color kButtonFill = Color::from_bytes(38, 44, 50);
const Color kText = Color::from_bytes(236, 236, 232);
const Color kMuted = Color::from_bytes(160, 166, 172);

constexpr float kMargin = 40;  // [Units: canvas units] the panel's inner margin

// The two answers look alike on purpose: neither is pushed on the player.
void answer_button(engine::SceneObject& panel_obj, std::string_view name, const panel::Place& where,
                   const std::string& caption, ConsentService* consent, ConsentState answer) {
  // The handler copies the service pointer and the answer and holds nothing of the dialog object.
  engine::ui::Button& b = panel::button(panel_obj, std::string(name), where, kAccent,
                                        [consent, answer] { consent->answer_dialog(answer); });
  // The accent face shows as a thin border around the dark fill, which takes the press tint.
  engine::ui::Image& inner = panel::box(b.object(), "Fill", panel::fill(2), kButtonFill);
  b.target_graphic = &inner;
  panel::label(b.object(), "Label", panel::fill(), caption, {.size = 22, .style = FontStyle::bold, .color = kText});
}

}  // namespace

ConsentDialog::ConsentDialog(engine::Engine& engine) : engine_(&engine), consent_(&engine.system<ConsentService>()) {}

void ConsentDialog::build() {
  engine::SceneObject& root = panel::survivor_canvas(*engine_, std::string(kDialogName), kSortOrder);
  root_ = &root;
  // The new privacy line starts blank, so it must be written even when the address equals the one
  // last shown.
  url_written_ = false;

  // The dimmed game beneath cannot be touched until the player has answered.
  panel::box(root, "Dim", panel::fill(), kDim, panel::kCatchesPointer);

  engine::SceneObject& p =
      panel::box(root, "Panel", panel::at({0.5f, 0.5f}, {760, 420}), kPanel, panel::kCatchesPointer).object();
  panel::box(p, "AccentBar", panel::top(6, 0), kAccent);
  panel::label(p, "Title", panel::top(44, 34, kMargin), "Adverts and your data",
               {.size = 32, .style = FontStyle::bold, .alignment = TextAnchor::middle_left, .color = kText});
  panel::label(p, "Question", panel::top(110, 92, kMargin),
               "This game is free and shows adverts. May they be chosen to suit you, using data from this "
               "device? You can change your answer later.",
               {.size = 22, .alignment = TextAnchor::upper_left, .color = kText});
  privacy_ = &panel::label(p, "PrivacyPolicy", panel::top(28, 214, kMargin), "",
                           {.size = 18, .alignment = TextAnchor::middle_left, .color = kAccent, .wrap = false});

  // The answers sit in opposite bottom corners: of the panel's 760 units, two margins of 40 and
  // two buttons of 320 leave a gap of 40.
  answer_button(p, kNonPersonalizedName, panel::at({0, 0}, {320, 64}, {kMargin, kMargin}), "Non-personalised ads",
                consent_, ConsentState::NonPersonalized);
  answer_button(p, kPersonalizedName, panel::at({1, 0}, {320, 64}, {-kMargin, kMargin}), "Personalised ads", consent_,
                ConsentState::Personalized);
}

void ConsentDialog::animate_stage() {
  engine::SceneObject* root = root_.get();
  // An object marked for destruction can still be reached through the weak reference; counting it
  // as gone gets a fresh panel built.
  if (root && root->destroy_pending()) root = nullptr;
  if (!consent_->dialog_open()) {
    if (root) root->set_active(false);
    return;
  }
  if (!root) {
    build();
    root = root_.get();
  }
  root->set_active(true);

  const std::string& url = consent_->privacy_policy_url();
  // The flag covers the first pass: shown_url_ starts empty, so comparing alone would miss an
  // empty address and leave the line blank.
  if (!url_written_ || url != shown_url_) {
    url_written_ = true;
    shown_url_ = url;
    privacy_->text = url.empty() ? "Privacy policy: not available" : "Privacy policy: " + url;
    privacy_->color = url.empty() ? kMuted : kAccent;
  }
}

// Null before the first build, while hidden and once destruction is pending. Right after an answer
// it still returns the panel, until animate_stage hides it.
engine::SceneObject* ConsentDialog::dialog() const {
  engine::SceneObject* root = root_.get();
  return root && root->active_self() && !root->destroy_pending() ? root : nullptr;
}

}  // namespace services
