#pragma once
// A stand-in for the phone's consent service: it learns whether consent rules apply to the
// player, asks the player whether they accept personalised adverts, and keeps the answer in the
// preference store under its own two keys, "ConsentState" and "GDPRApplicable". It makes no
// network traffic: the ad network's configuration reply it would fetch is a setting.
//
// Answers are told through callbacks on the main thread, in the input stage of a later frame.
// The dialog is plain state here (dialog_open(), answer_dialog()); the panel that draws it lives
// in consent_dialog.h.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"

namespace services {

// As stored under "ConsentState"; absent (or -1) means not known yet.
enum class ConsentState : int { Unknown = 0, Personalized = 1, NonPersonalized = 2 };

inline constexpr std::string_view kConsentStateKey = "ConsentState";
inline constexpr std::string_view kGDPRApplicableKey = "GDPRApplicable";

struct ConsentSettings {
  // The ad network's reply to "do consent rules apply to this player?", read into a GDPRInfo.
  // A reply that cannot be read counts as "they apply", the careful answer.
  std::string gdpr_reply = R"({"is_request_in_eea_or_unknown":true})";
};

class ConsentService : public engine::System {
 public:
  using Callback = std::function<void(ConsentState)>;

  explicit ConsentService(engine::Engine& engine);

  ConsentSettings settings;

  // The address the dialog points the player to.
  void set_privacy_policy_url(std::string url) { privacy_policy_url_ = std::move(url); }
  const std::string& privacy_policy_url() const { return privacy_policy_url_; }

  // Answers once. A stored answer is told as it is; otherwise, when consent rules apply the
  // dialog opens and the player's choice is told; when they do not, the state is personalised
  // (and stored as such).
  void get_consent_state(Callback callback);
  // Lets the player answer again through the dialog; tells the new choice.
  void request_consent_again(Callback callback);
  // False only once the service has learned that consent rules do not apply ("GDPRApplicable"
  // is "No").
  bool is_gdpr_applicable() const;

  // --- the dialog ---
  bool dialog_open() const { return dialog_open_; }
  int dialog_openings() const { return dialog_openings_; }
  // The dialog's two choices: Personalized or NonPersonalized (anything else is ignored).
  void answer_dialog(ConsentState choice);

  void input_stage() override;

 private:
  bool query_applicable();
  void open_dialog(Callback callback);
  void tell_later(Callback callback, ConsentState state);

  engine::Engine* engine_;
  std::string privacy_policy_url_;
  bool dialog_open_ = false;
  int dialog_openings_ = 0;
  std::vector<Callback> waiting_for_dialog_;
  std::vector<std::pair<Callback, ConsentState>> due_;
};

}  // namespace services
