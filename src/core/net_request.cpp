#include "core/net_request.h"

#include <cstdio>
#include <ctime>
#include <exception>
#include <utility>

#include "core/global_vars.h"
#include "core/net_ui.h"
#include "platform/base/error.h"
#include "platform/net/http.h"
#include "platform/sys/device.h"
#include "platform/sys/json_util.h"
#include "platform/sys/xxtea.h"

using json = nlohmann::json;

namespace {

enum class Channel { Game, LoadBalance, Login, Log };

const char* const kNotARecord = "发送JSON请求必须使用table包装数据";
const char* const kRetryText = "网络数据错误";
const char* const kMasked = "***";

int g_pendingGame = 0;
bool g_diagnostics = true;
tw::HttpClient* g_client = nullptr;
long g_connectTimeoutMs = 5000;
long g_timeoutMs = 20000;

std::string (*g_deviceId)() = nullptr;

void print(const std::string& line) {
  if (!g_diagnostics) return;
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

bool endsWith(const std::string& s, const char* tail) {
  const std::string t(tail);
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

void maskSecrets(json& v) {
  if (v.is_object()) {
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (it.key() == "token" || it.key() == "password") {
        it.value() = kMasked;
      } else {
        maskSecrets(it.value());
      }
    }
  } else if (v.is_array()) {
    for (auto& e : v) maskSecrets(e);
  }
}

void replaceAll(std::string& s, const std::string& what, const std::string& with) {
  if (what.empty()) return;
  for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + with.size())) {
    s.replace(p, what.size(), with);
  }
}

std::string localDateTime() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

// Runs a caller's callback inside the engine's error boundary: an exception goes to the global
// error handler instead of unwinding through the HTTP client.
void runGuarded(const std::string& name, const std::function<void()>& fn) {
  tw::guarded("request callback", name, fn);
}

// The sender. `report` decides whether an undecodable reply goes to the error handler here.
bool post(const json& body, const std::string& address, NetReplyFunction onReply, bool report) {
  if (!body.is_object()) {
    tw::reportError(kNotARecord);
    return false;
  }
  if (!endsWith(address, "GetResource")) netUi().addNetworkMask();

  const std::string text = tw::encodeBody(body);
  tw::HttpRequest request;
  request.url = address;
  request.connectTimeoutMs = g_connectTimeoutMs;
  request.timeoutMs = g_timeoutMs;
  if (IS_HTTP_ENCRYPT) {
    request.body = tw::xxteaEncrypt(text, HTTP_ENCRYPT_KEY);
    request.headers.push_back("Content-Type: application/octet-stream");
  } else {
    request.body = text;
    request.headers.push_back("Content-Type: application/json");
  }
  if (g_diagnostics) {
    print("url:" + address);
    print("body:" + scrubbedForLog(body) +
          (IS_HTTP_ENCRYPT ? " (enciphered, " + std::to_string(request.body.size()) + " bytes)"
                           : std::string()));
  }

  netHttpClient().post(std::move(request), [address, onReply = std::move(onReply),
                                            report](const tw::HttpResponse& res) {
    netUi().removeNetworkMask();
    print("收到状态码:" + std::to_string(res.status));
    NetReply out;
    out.httpStatus = res.status;
    std::string why;
    if (res.ok()) {
      std::optional<std::string> plain;
      if (IS_HTTP_ENCRYPT && !res.body.empty()) {
        plain = tw::xxteaDecrypt(res.body, HTTP_ENCRYPT_KEY);
        if (!plain) why = "the reply could not be deciphered";
      } else {
        plain = res.body;
      }
      if (plain) {
        if (auto v = tw::parseJson(*plain, &why)) {
          out.kind = NetReplyKind::Reply;
          out.value = std::move(*v);
        } else {
          out.kind = NetReplyKind::Undecodable;
        }
      } else {
        out.kind = NetReplyKind::Undecodable;
      }
    } else {
      out.kind = NetReplyKind::Missing;
      if (!res.error.empty()) print("error:" + res.error);
    }
    if (out.kind == NetReplyKind::Reply) print("reply:" + scrubbedForLog(out.value));
    if (onReply) onReply(out);
    if (out.kind == NetReplyKind::Undecodable) {
      const std::string message = "bad reply from " + address + ": " + why;
      if (report) {
        tw::reportError(message);
      } else {
        print(message);
      }
    }
  });
  return true;
}

bool isRefusal(const json& reply) {
  if (!reply.is_object()) return false;
  auto it = reply.find("status");
  if (it == reply.end()) return false;
  return !(it->is_number() && *it == 0);
}

// What a game caller gets for a request that brought no usable reply: a refusal without a
// message, so that callers reading the reply as a refusal find the same shape.
json failedReply() { return json{{"status", NET_FAILED_STATUS}}; }

std::string messageOf(const json& reply) {
  auto it = reply.find("message");
  if (it == reply.end() || it->is_null()) return {};
  return it->is_string() ? it->get<std::string>() : tw::idText(*it);
}

void send(Channel ch, json body, const std::string& name, NetCallback callback,
          bool errorReport, bool quiet = false);

void sendFilled(Channel ch, const json& callerBody, const std::string& name,
                NetCallback callback, bool errorReport, bool quiet) {
  json body = callerBody;
  std::string base;
  switch (ch) {
    case Channel::Game:
      base = GAME_SERVER_URL;
      body["id"] = USER_ID;
      body["token"] = TOKEN;
      break;
    case Channel::LoadBalance:
      base = LOADBALANCE_URL;
      body["id"] = USER_ID;
      break;
    case Channel::Login:
      base = LOGIN_SERVER_URL;
      body["loginName"] = LOGINNAME;
      body["password"] = PASSWORD;
      break;
    case Channel::Log:
      base = LOG_SERVER_URL;
      body["id"] = USER_ID;
      body["token"] = TOKEN;
      if (name == "SaveAccountLog") {
        body["game"] = "qvdzo";
        body["pfid"] = "10057";
        body["pfname"] = "UC";
        body["accountid"] = USER_ID;
        body["createtime"] = localDateTime();
        body["mac"] = g_deviceId ? g_deviceId() : tw::Device::instance().deviceId();
        body["idfa"] = "";
        body["ip"] = "";
        body["devicetype"] = "";
      } else if (name == "SaveClientError" && body.contains("error")) {
        for (const char* key : {"error", "detail_err"}) {
          auto it = body.find(key);
          if (it != body.end() && it->is_string()) {
            std::string s = it->get<std::string>();
            replaceAll(s, "'", "\"");
            *it = s;
          }
        }
      }
      break;
  }

  if (ch == Channel::Game) {
    ++g_pendingGame;
    IS_COMMUNICATION_SERVER = true;
  }
  // The caller's own record (without identity fields) is kept for a resend.
  auto onReply = [ch, callerBody, name, callback, errorReport, quiet](const NetReply& r) {
    if (ch == Channel::Game) {
      if (g_pendingGame > 0) --g_pendingGame;
      IS_COMMUNICATION_SERVER = g_pendingGame > 0;
    }
    if (!callback) return;
    switch (r.kind) {
      case NetReplyKind::Missing:
        if (ch == Channel::Log) return;
        if (quiet) {
          // A background request is skipped: its caller hears of it as of a refusal.
          runGuarded(name, [&] { callback(failedReply(), false); });
          return;
        }
        netUi().retryDialog(
            kRetryText,
            [ch, callerBody, name, callback, errorReport] {
              send(ch, callerBody, name, callback, errorReport);
            },
            [ch, name, callback] {
              // A game request given up is a failure its caller must hear of, as a refusal.
              if (ch == Channel::Game) runGuarded(name, [&] { callback(failedReply(), false); });
            });
        return;
      case NetReplyKind::Undecodable:
        // The sender reports it; the game channel's caller hears of it as of a refusal.
        if (ch == Channel::Game) runGuarded(name, [&] { callback(failedReply(), false); });
        return;
      case NetReplyKind::Reply:
        if (isRefusal(r.value)) {
          netUi().toast(messageOf(r.value), "");
          if (ch == Channel::Game) runGuarded(name, [&] { callback(r.value, false); });
        } else {
          runGuarded(name, [&] { callback(r.value, true); });
        }
        return;
    }
  };
  if (!post(body, requestAddress(base, name), std::move(onReply), !errorReport) &&
      ch == Channel::Game) {
    if (g_pendingGame > 0) --g_pendingGame;
    IS_COMMUNICATION_SERVER = g_pendingGame > 0;
  }
}

void send(Channel ch, json body, const std::string& name, NetCallback callback,
          bool errorReport, bool quiet) {
  if (body.is_null()) body = json::object();
  if (!body.is_object()) {
    tw::reportError(kNotARecord);
    return;
  }
  sendFilled(ch, body, name, std::move(callback), errorReport, quiet);
}

}  // namespace

bool postJsonRequest(const json& body, const std::string& address, NetReplyFunction onReply) {
  return post(body, address, std::move(onReply), true);
}

void gameServerRequest(json body, const std::string& name, NetCallback callback) {
  send(Channel::Game, std::move(body), name, std::move(callback), false);
}

void loadBalanceRequest(json body, const std::string& name, NetCallback callback) {
  send(Channel::LoadBalance, std::move(body), name, std::move(callback), false);
}

void loginServerRequest(json body, const std::string& name, NetCallback callback) {
  send(Channel::Login, std::move(body), name, std::move(callback), false);
}

void logServerRequest(json body, const std::string& name, NetCallback callback) {
  send(Channel::Log, std::move(body), name, std::move(callback), false);
}

void errorReportRequest(json body, const std::string& name, NetCallback callback) {
  send(Channel::Game, std::move(body), name, std::move(callback), true);
}

void backgroundGameRequest(json body, const std::string& name, NetCallback callback) {
  send(Channel::Game, std::move(body), name, std::move(callback), false, true);
}

int pendingGameRequests() { return g_pendingGame; }

void setNetHttpClient(tw::HttpClient* client) { g_client = client; }

tw::HttpClient& netHttpClient() { return g_client ? *g_client : tw::HttpClient::instance(); }

void setNetTimeouts(long connectMs, long totalMs) {
  g_connectTimeoutMs = connectMs > 0 ? connectMs : 5000;
  g_timeoutMs = totalMs > 0 ? totalMs : 20000;
}

void setNetDiagnostics(bool on) { g_diagnostics = on; }

void setNetDeviceId(std::string (*source)()) { g_deviceId = source; }

std::string requestAddress(const std::string& base, const std::string& name) {
  return base + tw::HttpClient::escapeUrl(name);
}

std::string scrubbedForLog(const json& value, std::size_t maxBytes) {
  json copy = value;
  maskSecrets(copy);
  std::string out = copy.dump(-1, ' ', false, json::error_handler_t::replace);
  replaceAll(out, TOKEN, kMasked);
  replaceAll(out, PASSWORD, kMasked);
  if (out.size() > maxBytes) {
    std::size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
    out += "...";
  }
  return out;
}

void resetNetState() {
  g_pendingGame = 0;
  IS_COMMUNICATION_SERVER = false;
}
