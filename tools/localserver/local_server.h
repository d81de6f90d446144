#pragma once
// The local game server: the four HTTP channels (load-balance, login, game, log) and the
// validator websocket peer on loopback, answering from a world folder of fixture files and
// recording every request for tests. Usable in-process (tests) and by tw-localserver.

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tw::localserver {

enum class Channel { LoadBalance = 0, Login = 1, Game = 2, Log = 3 };
inline constexpr int kChannelCount = 4;
const char* channelName(Channel c);

struct Options {
  std::string worldDir;   ///< fixture folder; "" = the default world of the source tree
  bool cipher = false;    ///< bodies are XXTEA ciphertext both ways
  std::string key;        ///< cipher key (a setting; never printed)
  /// Ports: 0 = free ports picked by the system. Otherwise channel c listens on
  /// portBase + c (load-balance, login, game, log) and the websocket peer on portBase + 4.
  int portBase = 0;
  /// Explicit ports (used when set, in place of portBase): load-balance, login, game, log, ws.
  std::optional<std::vector<int>> ports;
  std::size_t maxBodyBytes = 4u * 1024u * 1024u;  ///< larger request bodies get HTTP 413
  /// Every HTTP request is answered this long after it arrived (a slow server, for tests of
  /// what latency may change).
  int replyDelayMs = 0;
  /// PEM certificate chain and private key: the websocket peer serves "wss" with them
  /// ("" = plain "ws").
  std::string wsCertFile, wsKeyFile;
  /// The server's clock, fixed at this time (ms since the epoch); unset = the system clock.
  /// Days of the daily counts start at local midnight.
  std::optional<long long> clockMs;
  /// Folder of the game's tables the rules read; "" = res/conf of the source tree.
  std::string confDir;
};

/// One request the server got.
struct Recorded {
  Channel channel;
  std::string name;      ///< request name (path without the leading '/', decoded)
  nlohmann::json body;   ///< decoded body; null when it could not be decoded
  bool decoded = false;
};

/// A scripted failure for the next calls of one request name.
enum class Failure {
  NoReply,          ///< hold the request open (until the client gives up or the server stops)
  Http500,          ///< HTTP 500 with an empty body
  Garbage,          ///< status 200 with bytes that are neither JSON nor valid ciphertext
  CloseConnection,  ///< announce a body, then drop the connection part-way
};

class LocalServer {
 public:
  explicit LocalServer(Options options = {});
  ~LocalServer();
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  /// Binds 127.0.0.1 and starts serving on background threads; false (with error()) on failure.
  bool start();
  void stop();
  bool running() const;
  const std::string& error() const;

  int port(Channel c) const;
  int wsPort() const;
  /// "http://127.0.0.1:PORT/": the channel's base address (request names are appended).
  std::string baseUrl(Channel c) const;
  /// "ws://127.0.0.1:PORT/websocket" ("wss://" when the peer serves TLS)
  std::string wsUrl() const;
  /// Base address of update archives, served from the world's "updates" folder.
  std::string updateBaseUrl() const;

  // Scripting (thread-safe; the latest rule for a name wins over the fixture file).
  /// Replies `reply` to every later call of `name`.
  void setReply(const std::string& name, nlohmann::json reply);
  /// Replies `reply` to the next `times` calls of `name`, before any setReply / fixture.
  void queueReply(const std::string& name, nlohmann::json reply, int times = 1);
  /// Refuses the next `times` calls: {"status": status, "message": message}.
  void refuse(const std::string& name, int status, const std::string& message, int times = 1);
  /// Fails the next `times` calls of `name` in the given way.
  void fail(const std::string& name, Failure how, int times = 1);
  /// Fixes the server's clock at `ms` (nullopt: the system clock again).
  void setClock(std::optional<long long> ms);
  /// Moves the server's clock on by `ms` (from the system clock's reading when none is fixed).
  void advanceClock(long long ms);
  /// The server's clock now, in ms since the epoch.
  long long clockMs() const;
  /// The player's state as the server holds it (from the world's login reply until changed).
  nlohmann::json player() const;
  /// Replaces the player's state (a login record) and forgets the day's counts.
  void setPlayer(nlohmann::json login);
  /// Replaces one of the game's tables the rules read ("TechTree", "BuyCoin", ...).
  void setTable(const std::string& name, nlohmann::json rows);

  /// Drops every scripted rule.
  void clearScripts();

  /// Every request so far, in arrival order (a long-running server keeps the newest 100000).
  std::vector<Recorded> requests() const;
  std::vector<Recorded> requests(const std::string& name) const;
  void clearRequests();
  /// Blocks until `count` requests have arrived or the time is up.
  bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;

  // Validator peer.
  /// True while a client is connected on the websocket.
  bool validatorConnected() const;
  /// Sends a text message to the connected client; false when none is connected.
  bool sendToValidator(const std::string& text);
  /// Sends a validation request {atkRoles, defRoles, randomSeed, gameClientHash}.
  bool sendValidation(const nlohmann::json& request);
  /// Every text the client sent on the websocket, in order.
  std::vector<std::string> validatorMessages() const;
  /// How many texts the client sent, and the i-th of them ("" past the end), without copying all.
  std::size_t validatorMessageCount() const;
  std::string validatorMessage(std::size_t i) const;
  /// When on, the peer sends every text it receives straight back.
  void setValidatorEcho(bool on);
  /// Closes the current websocket session (the client sees a close).
  void closeValidator();
  /// Number of websocket sessions accepted so far.
  int validatorSessions() const;
  /// The Authorization header of the latest websocket upgrade ("" when it had none).
  std::string validatorAuthorization() const;

  /// Reply the server gives for `name` from the world folder (without scripts), or nullopt
  /// when the name is not safe or has no fixture. A trailing blank of the name is dropped.
  std::optional<nlohmann::json> fixtureReply(const std::string& name) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// tw-localserver --validations FILE: sends every non-empty line of the file, in order, to each
/// client that connects on the validator websocket, and reports each answer that comes back
/// with the number of the line it answers (matched by the hash before its last ':'). The
/// validator answers in the order it was sent: a line still unanswered when a later line's
/// answer comes was refused; a line unanswered when its session ends lost its answer.
class ValidationFeeder {
 public:
  explicit ValidationFeeder(const std::string& fileText);
  /// The file's text, or nullopt (with `error`) when it cannot be read.
  static std::optional<ValidationFeeder> fromFile(const std::string& path, std::string* error);
  /// Sends the lines to a client connected since the last call, and returns one report line
  /// for every answer that arrived since: "line N: ANSWER" ("line ?: ANSWER" when no line
  /// sent has that hash), "line N: refused (...)" for each refused line and "line N: lost (...)"
  /// for each line whose session ended before its answer.
  std::vector<std::string> poll(LocalServer& server);
  std::size_t lineCount() const { return lines_.size(); }
  int refused() const { return refused_; }
  int lost() const { return lost_; }
  int answered() const { return static_cast<int>(answersSeen_); }
  /// "answered A, refused R, lost L, waiting W".
  std::string summary() const;

 private:
  struct Line {
    int number;
    std::string text, hash;
  };
  std::vector<Line> lines_;
  std::vector<Line> waiting_;  // sent and not yet answered, in order
  int sessionsSeen_ = 0;
  std::size_t answersSeen_ = 0;
  int refused_ = 0, lost_ = 0;
};

/// The default world folder of the source tree (tools/localserver/world).
std::string defaultWorldDir();
/// The game's tables of the source tree (res/conf).
std::string defaultConfDir();

/// Peer for the validator websocket (Beast, kept in its own source file).
class WsPeer {
 public:
  WsPeer();
  ~WsPeer();
  WsPeer(const WsPeer&) = delete;
  WsPeer& operator=(const WsPeer&) = delete;
  /// Listens on 127.0.0.1:port (0 = free) at the path "/websocket". Returns the port or -1.
  int start(int port, std::string* error);
  void stop();
  bool connected() const;
  bool send(const std::string& text);
  std::vector<std::string> received() const;
  std::size_t receivedCount() const;
  std::string receivedAt(std::size_t i) const;  ///< "" past the end
  void setEcho(bool on);
  void closeSession();
  int sessions() const;
  void setMaxMessageBytes(std::size_t n);
  /// Serves "wss" with the PEM certificate chain and key (call before start; "" = plain).
  bool setTls(const std::string& certFile, const std::string& keyFile, std::string* error);
  bool tls() const;
  /// The Authorization header of the latest upgrade request ("" when it had none).
  std::string lastAuthorization() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tw::localserver
