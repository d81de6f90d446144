// Shared pieces of the validator connection's tests: the local server's peer on loopback, the
// connection under test, pumping the network without moving the manual clock, the fixture
// messages of tests/arena/fixtures/validations.txt and a self-signed certificate for "wss".
#pragma once

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../battle/scene_support.h"
#include "arena/pvp_validator_connection.h"
#include "localserver/local_server.h"
#include "platform/net/io_loop.h"
#include "platform/net/websocket.h"

namespace validatortest {

using nlohmann::json;
namespace localserver = tw::localserver;

inline std::string fixturePath(const std::string& name) {
  return std::string(TW_SOURCE_DIR) + "/tests/arena/fixtures/" + name;
}

/// The non-empty lines of a fixture file.
inline std::vector<std::string> fixtureLines(const std::string& name) {
  std::ifstream in(fixturePath(name), std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) out.push_back(line);
  }
  return out;
}

/// A folder removed at the end.
struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tw-validator-XXXXXX").string();
    path = mkdtemp(tmpl.data()) ? tmpl : std::string();
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string operator/(const std::string& name) const { return (path / name).string(); }
};

/// A self-signed certificate for one DNS name (its own trust anchor) and its key, as PEM files.
inline bool makeCertificate(const std::string& dnsName, const std::string& certFile, const std::string& keyFile) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  if (!key) return false;
  X509* cert = X509_new();
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 4242);
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600L * 24 * 30);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(dnsName.c_str()), -1,
                             -1, 0);
  X509_set_issuer_name(cert, name);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  const std::string san = "DNS:" + dnsName;
  for (auto [nid, value] : {std::pair{NID_subject_alt_name, san.c_str()},
                            std::pair{NID_basic_constraints, "critical,CA:TRUE"},
                            std::pair{NID_key_usage, "critical,digitalSignature,keyCertSign"}}) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (ext) {
      X509_add_ext(cert, ext, -1);
      X509_EXTENSION_free(ext);
    }
  }
  bool ok = X509_sign(cert, key, EVP_sha256()) > 0;
  if (FILE* f = std::fopen(certFile.c_str(), "wb")) {
    ok = ok && PEM_write_X509(f, cert) == 1;
    std::fclose(f);
  } else {
    ok = false;
  }
  if (FILE* f = std::fopen(keyFile.c_str(), "wb")) {
    ok = ok && PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    std::fclose(f);
  } else {
    ok = false;
  }
  X509_free(cert);
  EVP_PKEY_free(key);
  return ok;
}

/// The shipped resources and the manual clock (the battle scene's fixture), the local server
/// with its validator peer, and the connection under test.
class ValidatorTest : public scenetest::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(startServer());
  }
  void TearDown() override {
    conn.reset();
    stopValidatorConnection();
    server.reset();
    SceneTest::TearDown();
  }
  void startServer(localserver::Options o = {}) {
    o.worldDir = world.path.string();
    server = std::make_unique<localserver::LocalServer>(o);
    ASSERT_TRUE(server->start()) << server->error();
  }
  /// A connection to the peer (or to `url`), connect() called.
  PvPValidatorConnection& connectTo(std::string url = "", const std::string& token = "",
                                    const std::string& trust = "") {
    if (url.empty()) url = server->wsUrl();
    conn = std::make_unique<PvPValidatorConnection>(PvPValidatorConnection::Options{url, token, trust, nullptr});
    conn->connect();
    return *conn;
  }
  /// Runs network handlers (the validation included) until `done`, the manual clock still.
  static bool pump(const std::function<bool()>& done, int ms = 20000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      tw::IoLoop::shared().wait(5);
    }
    return true;
  }
  bool connected() {
    return pump([&] { return conn->ws && conn->ws->isOpen() && server->validatorConnected(); });
  }
  bool answers(std::size_t n) {
    return pump([&] { return server->validatorMessages().size() >= n; });
  }
  /// The connection has seen its close (and waits for the reconnection).
  bool closed() {
    return pump([&] { return conn->reconnScheduleId != 0 && (!conn->ws || !conn->ws->isOpen()); });
  }
  /// Moves the manual clock by one step of `seconds`.
  void advance(float seconds) { dir()->step(seconds); }

  TempFolder world;
  std::unique_ptr<localserver::LocalServer> server;
  std::unique_ptr<PvPValidatorConnection> conn;
};

}  // namespace validatortest
