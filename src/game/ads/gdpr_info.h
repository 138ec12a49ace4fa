#pragma once
// The consent service reads the ad network's reply into this record; it is the service's own
// type because the service sits below the game.
#include "services/consent/gdpr_info.h"

namespace game {
using services::GDPRInfo;
}  // namespace game
