// Kit tests that talk to the local server over loopback: the kit's net UI installed, a private
// HTTP client pumped by the test, the server started on free ports with the cipher off, and
// everything put back afterwards. Mix it over any kit fixture: WithLoopbackServer<KitTest>.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/global_vars.h"
#include "core/net_request.h"
#include "localserver/local_server.h"
#include "platform/net/http.h"
#include "platform/ui/text.h"
#include "ui/kindly_reminder_layer.h"
#include "ui/kit_net_ui.h"

namespace kittest {

template <class Base>
class WithLoopbackServer : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    installKitNetUi();
    client = std::make_unique<tw::HttpClient>();
    setNetHttpClient(client.get());
    setNetDiagnostics(false);
    resetNetState();
  }
  void TearDown() override {
    if (server) {
      // A fresh client first, so no idle keep-alive connection holds the server's stop.
      client = std::make_unique<tw::HttpClient>();
      setNetHttpClient(client.get());
      server->stop();
    }
    setNetHttpClient(nullptr);
    setNetUi(nullptr);
    setNetDiagnostics(true);
    resetNetState();
    Base::TearDown();
  }
  /// Starts the server and points the game channel at it, logged in as `userId`.
  void startServer(long long userId = 4711) {
    server = std::make_unique<tw::localserver::LocalServer>(tw::localserver::Options{});
    ASSERT_TRUE(server->start()) << server->error();
    initGlobalVars(nlohmann::json{{"target", "windows"}, {"httpEncrypt", false}});
    GAME_SERVER_URL = server->baseUrl(tw::localserver::Channel::Game);
    USER_ID = userId;
    TOKEN = "tok";
  }
  /// Pumps the client until `done` holds (at most 5 s of real time).
  bool pumpUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      client->wait(10);
    }
    return true;
  }
  /// Text of the first toast on the running scene, "" when none.
  std::string toastText() const {
    for (const auto& c : this->scene->getChildren())
      if (auto* t = dynamic_cast<KindlyReminderLayer*>(c.get())) return t->label()->getString();
    return "";
  }

  std::unique_ptr<tw::localserver::LocalServer> server;
  std::unique_ptr<tw::HttpClient> client;
};

}  // namespace kittest
