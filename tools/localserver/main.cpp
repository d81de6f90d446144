// tw-localserver: the local game server as a program (see docs/localserver.md).
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "localserver/local_server.h"
#include "platform/sys/files.h"
#include "platform/sys/json_util.h"

namespace {

// Parses the command line into the server's options, runs one LocalServer on its own background
// threads, and keeps the main thread in a loop until a signal asks it to end. Options are gathered
// first and checked together afterwards, so their order on the command line does not matter. Bad
// options or unreadable inputs end with exit code 2 before a server exists, and a failed start
// with 1. The loop is also what drives the validation feeder, which makes progress just when it is
// polled. This flag is the one thing the signal handler and the loop share.
volatile std::sig_atomic_t gStop = 0;
// Setting a sig_atomic_t flag is allowed inside a signal handler; printing or stopping threads
// there is not, so the shutdown itself happens in main after the loop.
void onSignal(int) { gStop = 1; }

// The caller picks the stream: stdout for a requested help text, stderr when the text follows an
// unknown option.
void usage(std::FILE* out) {
  std::fprintf(out,
               "Usage: tw-localserver [options]\n"
               "  --world DIR             fixture folder (default: the source tree's world)\n"
               "  --cipher on|off         bodies are XXTEA ciphertext (default off)\n"
               "  --key-from FILE         settings JSON file holding the cipher key\n"
               "  --key-field NAME        its field, a.b for a nested one (default: the first of\n"
               "                          httpEncryptKey, cipher.key, HTTP_ENCRYPT_KEY)\n"
               "  --port-base N           channels on N..N+3 (load-balance, login, game, log),\n"
               "                          the websocket on N+4; 0 = free ports; default: the\n"
               "                          usual ports 8765, 7654, 9876, 6543 and 43210\n"
               "  --reply-delay-ms N      answer every request N ms after it arrived\n"
               "  --clock MS              fix the server's clock at MS milliseconds since the\n"
               "                          epoch (default: the system clock)\n"
               "  --validations FILE      send each line of FILE to each client that connects on\n"
               "                          the validator websocket; print each answer as\n"
               "                          \"line N: ANSWER\", a line left unanswered while a\n"
               "                          later one is answered as \"line N: refused\", one whose\n"
               "                          link closed first as \"line N: lost\", then the tally\n"
               "                          \"validations: answered A, refused R, lost L, waiting W\"\n"
               "  --ws-cert FILE          serve the websocket as wss with this PEM certificate\n"
               "  --ws-key FILE           ...and this PEM private key\n"
               "  --help                  this text\n"
               "The key is never read from the command line. Listens on 127.0.0.1 only.\n");
}

// Looks up a dotted field in a settings file; "" when absent.
std::string keyFrom(const std::string& file, const std::string& field) {
  // An unreadable file, bad JSON, a missing step and a value that is not a string all give the
  // same "", which main takes as "try the next field".
  auto text = tw::Files::instance().tryRead(file);
  if (!text) return "";
  auto v = tw::parseJson(*text);
  if (!v) return "";
  const nlohmann::json* at = &*v;
  std::size_t start = 0;
  // Goes one object deeper for each dotted part: "cipher.key" first finds "cipher" (dot at 6),
  // then looks up "key" from position 7 and stops as no dot is left. A key that itself contains a
  // dot can therefore not be reached.
  while (at && start <= field.size()) {
    const std::size_t dot = field.find('.', start);
    const std::string part = field.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (!at->is_object() || !at->contains(part)) return "";
    at = &(*at)[part];
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return at && at->is_string() ? at->get<std::string>() : "";
}

}  // namespace

int main(int argc, char** argv) {
  tw::localserver::Options opt;
  // These explicit ports win over portBase as long as they are set.
  opt.ports = std::vector<int>{8765, 7654, 9876, 6543, 43210};
  std::string keyFile, keyField;  // no field given: the names the settings files use
  std::string validationsFile;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the argument after the option and moves i past it, so the loop does not read it as an
    // option. Each branch must call this at most once.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "tw-localserver: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      usage(stdout);
      return 0;
    } else if (a == "--world") {
      // A relative folder is taken from the current folder (the server's file look-ups do not
      // search the current folder themselves).
      std::error_code ec;
      const std::filesystem::path dir = std::filesystem::absolute(value(), ec);
      if (ec || !std::filesystem::is_directory(dir)) {
        std::fprintf(stderr, "tw-localserver: --world: no such folder\n");
        return 2;
      }
      opt.worldDir = dir.string();
    } else if (a == "--cipher") {
      const std::string v = value();
      if (v != "on" && v != "off") {
        std::fprintf(stderr, "tw-localserver: --cipher takes on or off\n");
        return 2;
      }
      opt.cipher = v == "on";
    } else if (a == "--key-from") {
      keyFile = value();
    } else if (a == "--key-field") {
      keyField = value();
    } else if (a == "--port-base") {
      const std::string v = value();
      char* end = nullptr;
      const long n = std::strtol(v.c_str(), &end, 10);
      // *end rejects trailing text such as "80x". The upper bound leaves room for the websocket on
      // base + 4: 65530 gives 65534, still a valid port.
      if (!end || *end || n < 0 || n > 65530) {
        std::fprintf(stderr, "tw-localserver: bad port base %s\n", v.c_str());
        return 2;
      }
      opt.portBase = static_cast<int>(n);
      // Without this reset the explicit default ports would still be used and the base ignored.
      opt.ports.reset();
    } else if (a == "--reply-delay-ms") {
      const std::string v = value();
      char* end = nullptr;
      const long n = std::strtol(v.c_str(), &end, 10);
      if (!end || *end || n < 0 || n > 60000) {
        std::fprintf(stderr, "tw-localserver: bad reply delay %s\n", v.c_str());
        return 2;
      }
      opt.replyDelayMs = static_cast<int>(n);
    } else if (a == "--clock") {
      const std::string v = value();
      char* end = nullptr;
      const long long n = std::strtoll(v.c_str(), &end, 10);
      // An empty value has to be refused by name: strtoll reads it as 0 with nothing left over,
      // which would fix the clock at the epoch.
      if (!end || *end || v.empty() || n < 0) {
        std::fprintf(stderr, "tw-localserver: bad clock %s\n", v.c_str());
        return 2;
      }
      opt.clockMs = n;
    } else if (a == "--validations") {
      validationsFile = value();
    } else if (a == "--ws-cert") {
      opt.wsCertFile = value();
    } else if (a == "--ws-key") {
      opt.wsKeyFile = value();
    } else {
      std::fprintf(stderr, "tw-localserver: unknown option %s\n", a.c_str());
      usage(stderr);
      return 2;
    }
  }
  if (opt.cipher) {
    if (keyFile.empty()) {
      std::fprintf(stderr, "tw-localserver: --cipher on needs --key-from SETTINGS_FILE\n");
      return 2;
    }
    const std::vector<std::string> fields =
        keyField.empty() ? std::vector<std::string>{"httpEncryptKey", "cipher.key", "HTTP_ENCRYPT_KEY"}
                         : std::vector<std::string>{keyField};
    // The first field with a non-empty string wins, so the order of the default names matters.
    for (const auto& f : fields) {
      opt.key = keyFrom(keyFile, f);
      if (!opt.key.empty()) break;
    }
    if (opt.key.empty()) {
      std::fprintf(stderr, "tw-localserver: no cipher key in %s\n", keyFile.c_str());
      return 2;
    }
  }

  // True when exactly one of the two is given; both or neither is fine.
  if (opt.wsCertFile.empty() != opt.wsKeyFile.empty()) {
    std::fprintf(stderr, "tw-localserver: --ws-cert and --ws-key go together\n");
    return 2;
  }
  // Loaded before the server starts, so a bad file ends the program before any port is bound.
  std::optional<tw::localserver::ValidationFeeder> feeder;
  if (!validationsFile.empty()) {
    std::string error;
    feeder = tw::localserver::ValidationFeeder::fromFile(validationsFile, &error);
    if (!feeder) {
      std::fprintf(stderr, "tw-localserver: --validations: %s\n", error.c_str());
      return 2;
    }
  }

  tw::localserver::LocalServer server(opt);
  if (!server.start()) {
    std::fprintf(stderr, "tw-localserver: %s\n", server.error().c_str());
    return 1;
  }
  using tw::localserver::Channel;
  // Asked of the running server rather than of the options, since free ports are known only once
  // it has started.
  std::printf("loadbalance %d\nlogin %d\ngame %d\nlog %d\nwebsocket %d\n", server.port(Channel::LoadBalance),
              server.port(Channel::Login), server.port(Channel::Game), server.port(Channel::Log),
              server.wsPort());
  std::printf("cipher %s\n", opt.cipher ? "on" : "off");
  // Stdout to a pipe is normally buffered in full, so a program waiting for the ports would not
  // see them without this flush.
  std::fflush(stdout);
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  while (!gStop) {
    if (feeder) {
      const std::vector<std::string> lines = feeder->poll(server);
      for (const std::string& line : lines) std::printf("%s\n", line.c_str());
      // The tally follows only a poll that reported something, so an idle server prints nothing.
      if (!lines.empty()) std::printf("validations: %s\n", feeder->summary().c_str());
      std::fflush(stdout);
    }
    // The sleep bounds how late a new client is served its lines, hence 10 ms with a feeder.
    // Without one, only the stop flag is watched and 100 ms will do.
    std::this_thread::sleep_for(std::chrono::milliseconds(feeder ? 10 : 100));
  }
  server.stop();
  return 0;
}
