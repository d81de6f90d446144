// The arena's battle validator: a websocket to the PvP address on which the server sends arena
// fights as JSON text; each is fought again headless (BattleFactory::validate) and answered
// with "hash:WIN" or "hash:LOSE" on the connection that is current when the answer is ready,
// one at a time in arrival order. Every close (a refused or failed attempt included) brings
// exactly one new attempt 3 seconds later on the director's scheduler, for as long as the
// object lives.
//
// The link is checked: a "ws://" address is opened only to this machine (loopback); any other
// host needs "wss://", whose certificate and host name are checked as https does. A token, when
// set, goes in the handshake's Authorization header and is never printed. Inbound messages
// are capped at 64 KiB; a larger one is skipped unanswered and the link stays open. A refused
// message gets no answer (the server's protocol has none): it is printed on stderr and
// counted, and the next message is read only once the answers before it are written.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/scene/scheduler.h"

namespace tw {
class IoLoop;
class WebSocket;
}  // namespace tw

class PvPValidatorConnection {
 public:
  /// Seconds between a close and the next attempt.
  static constexpr float kReconnectSeconds = 3.f;
  /// Largest inbound message; a larger one is skipped unanswered, the link staying open.
  static constexpr std::size_t kMaxMessageBytes = 64 * 1024;
  /// How much of an inbound text the log shows.
  static constexpr std::size_t kPrintedChars = 200;

  struct Options {
    std::string url;        ///< the PvP address
    std::string token;      ///< "" = no Authorization header
    std::string trustFile;  ///< PEM certificates trusted for "wss://" besides the system's
    tw::IoLoop* loop = nullptr;  ///< null = IoLoop::shared()
  };

  /// From the globals: PVP_SERVER_URL, VALIDATOR_TOKEN, VALIDATOR_TRUST_FILE.
  PvPValidatorConnection();
  explicit PvPValidatorConnection(Options options);
  ~PvPValidatorConnection();
  PvPValidatorConnection(const PvPValidatorConnection&) = delete;
  PvPValidatorConnection& operator=(const PvPValidatorConnection&) = delete;

  /// Opens a new connection (replacing the current one, and a pending reconnection).
  void connect();

  /// The current websocket client (null before connect() and while an address is refused).
  std::unique_ptr<tw::WebSocket> ws;
  /// Handle of the pending reconnection timer (0 when none).
  tw::TimerHandle reconnScheduleId = 0;

  /// Attempts started (addresses refused before any attempt not counted).
  int attempts() const { return attempts_; }
  /// Answers sent so far.
  int answered() const { return answered_; }
  /// Messages refused so far (not a fight of the expected form, or over the cap).
  int refused() const { return refused_; }
  /// Why the address is refused, or nullopt when it may be opened.
  static std::optional<std::string> refusedAddress(const std::string& url);

 private:
  void onText(const std::string& text);
  void onClosed();
  void scheduleReconnect();

  Options options_;
  int attempts_ = 0;
  int answered_ = 0;
  int refused_ = 0;
};

/// Start-up's validator: with VALIDATOR on, one connection is made and connect() called;
/// otherwise nothing. Returns the connection (null when VALIDATOR is off).
PvPValidatorConnection* startValidatorConnection();
/// The connection start-up made (null when none).
PvPValidatorConnection* validatorConnection();
/// Drops start-up's connection (tests, shutdown).
void stopValidatorConnection();
