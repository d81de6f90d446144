// The request layer: one HTTP POST of a JSON body per request, on four channels (game,
// load-balance, login, log). Each channel adds its identity fields, sends to its base address
// followed by the request name, and hands the decoded reply to the callback on the main thread
// (inside HttpClient::poll(), which the director pumps every frame).
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace tw {
class HttpClient;
}

/// Request callback: the decoded reply and a success flag. May be empty (nobody called back).
using NetCallback = std::function<void(const nlohmann::json& reply, bool success)>;

/// What came back for one POST.
enum class NetReplyKind {
  Reply,        ///< status 200 and a decoded JSON value
  Missing,      ///< no reply, a failed connection or an HTTP status other than 200
  Undecodable,  ///< status 200 but the body could not be deciphered or decoded
};
struct NetReply {
  NetReplyKind kind = NetReplyKind::Missing;
  nlohmann::json value;  ///< the decoded reply (Reply only)
  long httpStatus = 0;
};
using NetReplyFunction = std::function<void(const NetReply&)>;

/// The sender: writes `body` (must be a JSON object) with empty objects and lists as "[]",
/// enciphers it when IS_HTTP_ENCRYPT, lays a network mask unless the address ends in
/// "GetResource", and POSTs it. The reply function gets the outcome; an undecodable reply is
/// also reported to the global error handler. False (and a script error) for a non-object body.
bool postJsonRequest(const nlohmann::json& body, const std::string& address,
                     NetReplyFunction onReply);

/// The `status` of the reply a game caller gets when no usable reply came.
inline constexpr int NET_FAILED_STATUS = -1;

/// Game channel (GAME_SERVER_URL; adds id and token). Calls back (reply, true) on acceptance and
/// (reply, false) after the toast of a refusal; a missing reply opens the retry dialog, whose
/// cancel calls back ({status: NET_FAILED_STATUS}, false); an undecodable reply goes to the
/// error handler and calls back the same way.
/// IS_COMMUNICATION_SERVER stays set while any game request waits.
void gameServerRequest(nlohmann::json body, const std::string& name, NetCallback callback = {});
/// Load-balance channel (LOADBALANCE_URL; adds id). Calls back on acceptance only.
void loadBalanceRequest(nlohmann::json body, const std::string& name, NetCallback callback = {});
/// Login channel (LOGIN_SERVER_URL; adds loginName and password). Calls back on acceptance only.
void loginServerRequest(nlohmann::json body, const std::string& name, NetCallback callback = {});
/// Log channel (LOG_SERVER_URL; adds id and token). Calls back on acceptance only; a missing
/// reply shows nothing.
void logServerRequest(nlohmann::json body, const std::string& name, NetCallback callback = {});

/// Game channel for the published error report: like gameServerRequest, but an undecodable
/// reply to it is printed instead of being reported again (no report loop).
void errorReportRequest(nlohmann::json body, const std::string& name, NetCallback callback);

/// Game channel for a request repeated in the background (the manor's poll): like
/// gameServerRequest, but a missing reply opens no retry dialog and calls back
/// ({status: NET_FAILED_STATUS}, false) at once.
void backgroundGameRequest(nlohmann::json body, const std::string& name, NetCallback callback);

/// Game requests sent and not yet answered (the count behind IS_COMMUNICATION_SERVER).
int pendingGameRequests();
/// The HTTP client requests go through (default tw::HttpClient::instance()).
void setNetHttpClient(tw::HttpClient* client);
tw::HttpClient& netHttpClient();
/// Connect and whole-transfer time-outs of every request, in milliseconds (default 5000 and
/// 20000); a request that runs out counts as a missing reply.
void setNetTimeouts(long connectMs, long totalMs);
/// Diagnostic printing of addresses, statuses and bodies (token and password masked).
void setNetDiagnostics(bool on);
/// Source of the device identifier sent as `mac` in "SaveAccountLog" records (default
/// tw::Device::instance().deviceId(); null restores it).
void setNetDeviceId(std::string (*source)());
/// Address of a request: base + name, characters not legal in an address percent-encoded
/// (the trailing blank of "SetSound " becomes "%20").
std::string requestAddress(const std::string& base, const std::string& name);
/// Text for diagnostic output: `value` as JSON with token and password fields masked and any
/// occurrence of the current TOKEN or PASSWORD replaced, cut to `maxBytes`.
std::string scrubbedForLog(const nlohmann::json& value, std::size_t maxBytes = 2048);
/// Forgets the pending count (tests; the HTTP client must have no transfers left).
void resetNetState();
