/*
 * Reads the pop-up settings into a struct whose initial values serve as the defaults, and keeps
 * one copy for the process, filled on the first call.
 */
#include "hub/hub_settings.h"

#include "platform/sys/settings.h"

namespace {

// A text setting that may also be written as a whole number (`--set chatGroupNumber=123`).
std::string textOrNumber(const tw::Settings& settings, const char* key) {
  // The number 123 becomes the text "123"; values of other types, such as true or 1.5, count as
  // unset.
  const nlohmann::json* v = settings.find(key);
  if (!v) return "";
  if (v->is_string()) return v->get<std::string>();
  if (v->is_number_integer()) return v->dump();
  return "";
}

}  // namespace

HubSettings readHubSettings(const tw::Settings& settings) {
  HubSettings h;
  h.chatGroupNumber = textOrNumber(settings, "chatGroupNumber");
  h.headImageChannelId = textOrNumber(settings, "headImage.channelId");
  const auto bytes = settings.getInt("headImage.maxBytes", static_cast<std::int64_t>(h.headImageMaxBytes));
  // Tested before the cast to an unsigned type, where -1 would turn into a huge limit.
  if (bytes > 0) h.headImageMaxBytes = static_cast<std::size_t>(bytes);
  const auto ms = settings.getInt("headImage.timeoutMs", h.headImageTimeoutMs);
  if (ms > 0) h.headImageTimeoutMs = static_cast<long>(ms);
  return h;
}

HubSettings& hubSettings() {
  static HubSettings s = readHubSettings(tw::Settings::instance());
  return s;
}
