// Settings of the hub's pop-ups, read once from the client settings (docs/settings.md):
// the player chat group shown in the settings pop-up, and the channel whose login gives a head
// image together with the limits of its download.
#pragma once

#include <cstddef>
#include <string>

struct HubSettings {
  std::string chatGroupNumber;     ///< `chatGroupNumber`
  std::string headImageChannelId;  ///< `headImage.channelId`; "" names no channel
  std::size_t headImageMaxBytes = 1024 * 1024;  ///< `headImage.maxBytes`
  long headImageTimeoutMs = 10000;              ///< `headImage.timeoutMs` (whole transfer)
};

namespace tw {
class Settings;
}

/// The hub settings of `settings` (a missing or non-positive limit keeps its default).
HubSettings readHubSettings(const tw::Settings& settings);
/// The hub settings, read from tw::Settings::instance() on first use; tests may change them.
HubSettings& hubSettings();
