/*
 * Keeps a websocket open on which fights arrive as text, has each one fought again and sends the
 * result back. connect() drops what was there, checks the address and opens a socket whose
 * callbacks lead to onText and onClosed. A close or a refused address leads to scheduleReconnect,
 * whose timer calls connect() again, so the cycle goes on until the object is destroyed. The
 * functions at the end manage the one connection made at start-up.
 */
#include "arena/pvp_validator_connection.h"

#include <cstdio>

#include "battle/battle_factory.h"
#include "core/global_vars.h"
#include "platform/net/io_loop.h"
#include "platform/net/websocket.h"
#include "platform/scene/director.h"

namespace {

void say(const std::string& line) {
  // Written by length, so a zero byte does not end the line early, and flushed so that each line
  // appears at once.
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// The head of an inbound text for the log: at most kPrintedChars bytes, not cutting a UTF-8
// character, control characters shown as '?' so that a message cannot forge log lines.
std::string printable(const std::string& text) {
  // The cut steps back while it would fall inside a character: if a three-byte one fills bytes 199
  // to 201, the length goes from 200 to 199 and the character is left out whole.
  std::size_t n = std::min(text.size(), PvPValidatorConnection::kPrintedChars);
  while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::string out = text.substr(0, n);
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) c = '?';
  }
  return out;
}

std::unique_ptr<PvPValidatorConnection>& startupConnection() {
  tw::IoLoop::shared();  // made first, so the loop outlives the connection at exit
  static std::unique_ptr<PvPValidatorConnection> connection;
  return connection;
}

}  // namespace

PvPValidatorConnection::PvPValidatorConnection()
    : PvPValidatorConnection(Options{PVP_SERVER_URL, VALIDATOR_TOKEN, VALIDATOR_TRUST_FILE, nullptr}) {}

PvPValidatorConnection::PvPValidatorConnection(Options options) : options_(std::move(options)) {}

PvPValidatorConnection::~PvPValidatorConnection() {
  // The timer's callback captures this, so it has to be cancelled before the object goes.
  if (reconnScheduleId) tw::Director::getInstance()->getScheduler().unschedule(reconnScheduleId);
  reconnScheduleId = 0;
  ws.reset();  // drops the connection without calling back
}

std::optional<std::string> PvPValidatorConnection::refusedAddress(const std::string& url) {
  std::string host, port, path;
  bool tls = false;
  // Parsing comes first because it fills in the host and the tls flag tested next.
  if (!tw::WebSocket::parseUrl(url, host, port, path, &tls)) return "not a websocket address";
  if (!tls && !tw::WebSocket::isLoopbackHost(host)) {
    return "a plain ws:// address is opened only to this machine; use wss:// for " + host;
  }
  return std::nullopt;
}

void PvPValidatorConnection::connect() {
  if (reconnScheduleId) {
    tw::Director::getInstance()->getScheduler().unschedule(reconnScheduleId);
    reconnScheduleId = 0;
  }
  // Dropped before the address check, so ws is null while an address is refused.
  ws.reset();
  if (const auto why = refusedAddress(options_.url)) {
    std::fprintf(stderr, "validator address refused: %s\n", why->c_str());
    std::fflush(stderr);
    // No socket exists here to report a close, so the retry has to be arranged directly.
    scheduleReconnect();
    return;
  }
  ws = options_.loop ? std::make_unique<tw::WebSocket>(*options_.loop) : std::make_unique<tw::WebSocket>();
  // The limit, trust file, header and callbacks are all set before open().
  ws->setMaxMessageBytes(kMaxMessageBytes);
  if (!options_.trustFile.empty()) ws->setTrustFile(options_.trustFile);
  if (!options_.token.empty()) ws->setHeaders({{"Authorization", "Bearer " + options_.token}});
  ws->onOpen = [] { say("Send Text WS was opened."); };
  ws->onMessage = [this](const std::string& text) { onText(text); };
  ws->onClose = [this] { onClosed(); };
  ws->onError = [this](const std::string& error) {
    say("sendText Error was fired: " + error);
    // An error on a link that stays open is a message skipped alone (one over the cap).
    if (ws && ws->isOpen()) {
      // Only counted and printed. An error on a link that is not open is just logged, as the new
      // attempt comes from onClose.
      ++refused_;
      std::fprintf(stderr, "validation message refused: %s\n", error.c_str());
      std::fflush(stderr);
    }
  };
  ++attempts_;
  ws->open(options_.url);
}

void PvPValidatorConnection::onText(const std::string& text) {
  say("response text msg: " + printable(text) + ", ");
  const std::optional<std::string> answer = BattleFactory::validate(text);
  if (!answer) {  // refused (reported by validate); the link stays open
    ++refused_;
    return;
  }
  say(*answer);
  // The answer goes to whichever socket is current; if there is none or the send fails, it is
  // dropped and not counted.
  if (ws && ws->send(*answer)) {
    ++answered_;
  } else {
    say("validator answer dropped: no open connection");
  }
}

void PvPValidatorConnection::onClosed() {
  say("_wsiSendText websocket instance closed.");
  scheduleReconnect();
}

void PvPValidatorConnection::scheduleReconnect() {
  auto& scheduler = tw::Director::getInstance()->getScheduler();
  // Replacing a pending timer keeps at most one attempt waiting.
  if (reconnScheduleId) scheduler.unschedule(reconnScheduleId);
  reconnScheduleId = scheduler.scheduleOnce(
      [this](float) {
        // The timer has fired, so its handle is cleared before connect() could try to cancel it.
        reconnScheduleId = 0;
        connect();
      },
      this, kReconnectSeconds);
}

PvPValidatorConnection* startValidatorConnection() {
  auto& connection = startupConnection();
  // An earlier connection is dropped even when VALIDATOR is off. The returned pointer is not owned
  // by the caller and ends with the next start or stop.
  connection.reset();
  if (!VALIDATOR) return nullptr;
  connection = std::make_unique<PvPValidatorConnection>();
  connection->connect();
  return connection.get();
}

PvPValidatorConnection* validatorConnection() { return startupConnection().get(); }

void stopValidatorConnection() { startupConnection().reset(); }
