#include "hub/hub_settings.h"

#include "platform/sys/settings.h"

HubSettings& hubSettings() {
  static HubSettings s = [] {
    const auto& settings = tw::Settings::instance();
    HubSettings h;
    h.chatGroupNumber = settings.getString("chatGroupNumber", "");
    h.headImageChannelId = settings.getString("headImage.channelId", "");
    const auto bytes = settings.getInt("headImage.maxBytes", static_cast<std::int64_t>(h.headImageMaxBytes));
    if (bytes > 0) h.headImageMaxBytes = static_cast<std::size_t>(bytes);
    const auto ms = settings.getInt("headImage.timeoutMs", h.headImageTimeoutMs);
    if (ms > 0) h.headImageTimeoutMs = static_cast<long>(ms);
    return h;
  }();
  return s;
}
