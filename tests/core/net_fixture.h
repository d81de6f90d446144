// Shared set-up of the request tests: a local server on free loopback ports, the globals
// pointed at it, a private HTTP client pumped until replies arrive, and a NetUi that records.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/error_handler.h"
#include "core/global_vars.h"
#include "core/net_request.h"
#include "core/net_ui.h"
#include "localserver/local_server.h"
#include "platform/net/http.h"

namespace coretest {

using json = nlohmann::json;
using tw::localserver::Channel;
using tw::localserver::LocalServer;

inline const char* const kKey = "k3yT3st!";

struct RecordingUi : NetUi {
  struct Toast {
    std::string text, mode;
  };
  std::vector<Toast> toasts;
  int masksAdded = 0;
  int masksRemoved = 0;
  struct Dialog {
    std::string text;
    std::function<void()> retry, cancel;
  };
  std::vector<Dialog> dialogs;

  void toast(const std::string& text, const std::string& mode) override {
    toasts.push_back({text, mode});
  }
  void addNetworkMask() override { ++masksAdded; }
  void removeNetworkMask() override { ++masksRemoved; }
  void retryDialog(const std::string& text, std::function<void()> onRetry,
                   std::function<void()> onCancel) override {
    dialogs.push_back({text, std::move(onRetry), std::move(onCancel)});
  }
};

/// One callback's record.
struct Calls {
  struct Call {
    json reply;
    bool success;
  };
  std::vector<Call> calls;
  NetCallback cb() {
    return [this](const json& reply, bool ok) { calls.push_back({reply, ok}); };
  }
};

class NetTest : public ::testing::Test {
 protected:
  void startServer(bool cipher) {
    tw::localserver::Options opt;
    opt.cipher = cipher;
    opt.key = kKey;
    server = std::make_unique<LocalServer>(opt);
    ASSERT_TRUE(server->start()) << server->error();
    initGlobalVars(json{{"target", "windows"},
                        {"httpEncrypt", cipher},
                        {"httpEncryptKey", kKey},
                        {"defaultLoginName", "100200"},
                        {"defaultToken", "tokq"}});
    LOADBALANCE_URL = server->baseUrl(Channel::LoadBalance);
    LOGIN_SERVER_URL = server->baseUrl(Channel::Login);
    GAME_SERVER_URL = server->baseUrl(Channel::Game);
    LOG_SERVER_URL = server->baseUrl(Channel::Log);
    USER_ID = 4711;
    TOKEN = "T0ken-Secret-42";
    PASSWORD = "Pa55-Secret-17";
    LOGINNAME = "dev-account";
  }

  void SetUp() override {
    ui = std::make_shared<RecordingUi>();
    setNetUi(ui);
    client = std::make_unique<tw::HttpClient>();
    setNetHttpClient(client.get());
    setNetDiagnostics(false);
    setNetDeviceId([] { return std::string("device-under-test"); });
    resetNetState();
    installErrorHandler();
  }

  void TearDown() override {
    stopServer();
    setNetHttpClient(nullptr);
    setNetUi(nullptr);
    setNetDiagnostics(true);
    setNetTimeouts(0, 0);
    setNetDeviceId(nullptr);
    resetNetState();
  }

  /// Drops what is still in flight (its callbacks never run: they may point into a finished
  /// test), closes the client's kept-alive connections so the server's workers end at once,
  /// then stops the server. A fresh client takes over.
  void stopServer() {
    if (!server) return;
    client = std::make_unique<tw::HttpClient>();
    setNetHttpClient(client.get());
    server->stop();
    server.reset();
  }

  /// Pumps the HTTP client until `done` holds; false when the time ran out.
  bool pumpUntil(const std::function<bool()>& done,
                 std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      client->wait(10);
    }
    return true;
  }
  /// Pumps until every transfer has been delivered.
  bool settle() { return pumpUntil([&] { return client->pending() == 0; }); }

  std::unique_ptr<LocalServer> server;
  std::shared_ptr<RecordingUi> ui;
  std::unique_ptr<tw::HttpClient> client;
};

}  // namespace coretest
