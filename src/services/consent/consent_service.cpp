/*
 * Settles whether adverts may be personalised and keeps the answer in the preferences. A request
 * is met from a stored answer, from the rules not applying, or by opening the dialog, where it
 * waits for answer_dialog. Answers go through tell_later into due_, and input_stage makes the
 * calls, so a callback does not run inside the request that passed it.
 */
#include "services/consent/consent_service.h"

#include <utility>

#include "engine/util/log.h"
#include "services/consent/gdpr_info.h"

namespace services {

ConsentService::ConsentService(engine::Engine& engine) : engine_(&engine) {}

bool ConsentService::query_applicable() {
  auto reply = GDPRInfo::CreateFromJSON(settings.gdpr_reply);
  // An unreadable reply leaves this true, so a player with no stored answer is asked.
  bool applies = true;
  if (reply)
    applies = reply.value().isApplicable();
  else
    engine::log::warning("Consent rules reply could not be read (" + reply.error() + "); treating consent rules as applying");
  engine_->prefs().set_string(kGDPRApplicableKey, applies ? "Yes" : "No");
  return applies;
}

bool ConsentService::is_gdpr_applicable() const { return engine_->prefs().get_string(kGDPRApplicableKey, "Yes") != "No"; }

void ConsentService::get_consent_state(Callback callback) {
  const bool applies = query_applicable();
  engine::Prefs& prefs = engine_->prefs();
  if (prefs.has_key(kConsentStateKey)) {
    const int stored = prefs.get_int(kConsentStateKey, -1);
    if (stored == 1 || stored == 2) {
      tell_later(std::move(callback), static_cast<ConsentState>(stored));
      return;
    }
    // A non-number gives back whichever default is passed, so reading with -1 and then 0 tells it
    // from a stored -1, which reads -1 both times. A stored 0 goes on without a warning.
    if (stored != 0 && stored != -1)
      engine::log::warning("Stored consent state " + std::to_string(stored) + " is not valid; asking again");
    else if (stored == -1 && prefs.get_int(kConsentStateKey, 0) == 0)
      engine::log::warning("Stored consent state is not a number; asking again");
  }
  if (!applies) {
    prefs.set_int(kConsentStateKey, static_cast<int>(ConsentState::Personalized));
    tell_later(std::move(callback), ConsentState::Personalized);
    return;
  }
  open_dialog(std::move(callback));
}

void ConsentService::request_consent_again(Callback callback) { open_dialog(std::move(callback)); }

void ConsentService::open_dialog(Callback callback) {
  waiting_for_dialog_.push_back(std::move(callback));
  // Requests made while the dialog is open share it: two requests count as one opening, and one
  // answer serves both.
  if (dialog_open_) return;
  dialog_open_ = true;
  ++dialog_openings_;
}

void ConsentService::answer_dialog(ConsentState choice) {
  if (!dialog_open_ || (choice != ConsentState::Personalized && choice != ConsentState::NonPersonalized)) return;
  dialog_open_ = false;
  engine_->prefs().set_int(kConsentStateKey, static_cast<int>(choice));
  std::vector<Callback> waiting;
  waiting.swap(waiting_for_dialog_);
  for (auto& cb : waiting) tell_later(std::move(cb), choice);
}

void ConsentService::tell_later(Callback callback, ConsentState state) {
  if (callback) due_.emplace_back(std::move(callback), state);
}

void ConsentService::input_stage() {
  if (due_.empty()) return;
  // Callbacks may ask again; those answers wait for a later frame.
  std::vector<std::pair<Callback, ConsentState>> now;
  // The swap also keeps the loop valid, since a callback that asks again may append to due_.
  now.swap(due_);
  for (auto& [cb, state] : now) cb(state);
}

}  // namespace services
