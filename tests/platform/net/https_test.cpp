// https: a server whose certificate nobody vouches for is refused, never talked to.
#include <gtest/gtest.h>

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <optional>
#include <thread>

#include "net_test_util.h"
#include "platform/net/http.h"

namespace tw {
namespace {

// Writes a self-signed certificate for 127.0.0.1 and its key as PEM files.
bool selfSigned(const std::string& certPath, const std::string& keyPath) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* x = X509_new();
  bool ok = key && x;
  if (ok) {
    // The field counts from zero, so 2 means an X.509 version 3 certificate.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
    X509_gmtime_adj(X509_getm_notBefore(x), 0);
    // Valid from now for 3600 seconds, so the dates give no reason for a refusal.
    X509_gmtime_adj(X509_getm_notAfter(x), 3600);
    X509_set_pubkey(x, key);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer and subject are the same name, which together with signing by its own key makes the
    // certificate self-signed.
    X509_set_issuer_name(x, name);
    // Signing comes last because the signature covers the fields set above; the call returns 0 on
    // failure.
    ok = X509_sign(x, key, EVP_sha256()) > 0;
  }
  if (ok) {
    BIO* c = BIO_new_file(certPath.c_str(), "w");
    BIO* k = BIO_new_file(keyPath.c_str(), "w");
    // Nothing is written unless both files opened. The key is stored without a passphrase.
    ok = c && k && PEM_write_bio_X509(c, x) && PEM_write_bio_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
    BIO_free(c);
    BIO_free(k);
  }
  // Both calls accept null, so they also clean up after a failed creation.
  X509_free(x);
  EVP_PKEY_free(key);
  return ok;
}

TEST(Https, UntrustedCertificateIsRefused) {
  test::TempDir dir;
  ASSERT_TRUE(selfSigned(dir / "cert.pem", dir / "key.pem"));
  httplib::SSLServer server((dir / "cert.pem").c_str(), (dir / "key.pem").c_str());
  ASSERT_TRUE(server.is_valid());
  server.set_tcp_nodelay(true);
  bool reached = false;
  server.Post("/LoginAuth", [&](const httplib::Request&, httplib::Response& res) {
    reached = true;
    res.set_content("{}", "application/json");
  });
  // Binding before the thread starts makes the port known to the request below.
  const int port = server.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  std::thread t([&] { server.listen_after_bind(); });

  HttpClient http;
  std::optional<HttpResponse> got;
  HttpRequest req;
  req.url = "https://127.0.0.1:" + std::to_string(port) + "/LoginAuth";
  req.body = R"({"password":"x"})";
  http.post(req, [&](const HttpResponse& r) { got = r; });
  // Not a fatal check: returning here would skip the join, and destroying a joinable thread ends
  // the process.
  EXPECT_TRUE(test::pumpUntil([&] { return got.has_value(); }, 10000, http));
  server.stop();
  t.join();
  ASSERT_TRUE(got);
  // The handshake fails before any HTTP exchange, hence no status.
  EXPECT_EQ(got->status, 0);
  EXPECT_FALSE(got->error.empty());
  EXPECT_FALSE(reached);  // the body never reached the server
}

}  // namespace
}  // namespace tw
