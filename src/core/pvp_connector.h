// Development link to a local tool over TCP (127.0.0.1:4321): announces "checkIn" /
// "checkOut" and takes a random seed from the tool ("seed~12345" reseeds the generator).
// Only the development setting connects; lines from the peer are parsed strictly, and a bad
// line is reported and ignored.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>

namespace tw {
class TcpClient;
class IoLoop;
}  // namespace tw

class PvPConnector {
 public:
  static constexpr int kPort = 4321;
  static constexpr std::size_t kMaxLine = 256;     ///< longer lines close the link
  static constexpr std::size_t kMaxQueued = 64;    ///< lines waiting beyond this are dropped
  static constexpr float kPollInterval = 0.3f;

  /// The process's link, connecting on the first call (development setting only).
  static PvPConnector* getInstance();
  /// A link to 127.0.0.1:`port` on `loop` (the shared loop when null).
  explicit PvPConnector(int port, tw::IoLoop* loop = nullptr);
  ~PvPConnector();
  PvPConnector(const PvPConnector&) = delete;
  PvPConnector& operator=(const PvPConnector&) = delete;

  void checkIn();
  void checkOut();
  void battleStart() {}
  /// Starts handling one received line every 0.3 s on the director's scheduler.
  void recieve();
  /// Handles one waiting line now (what each poll does); false when none was waiting.
  bool pollOnce();

  /// Handles one line from the peer; false (and reported) when it is malformed.
  bool handleLine(const std::string& line);

  bool connected() const;
  const std::string& lastError() const { return lastError_; }
  /// Lines reported as malformed or dropped.
  std::size_t badLines() const { return badLines_; }
  std::size_t queuedLines() const { return lines_.size(); }
  const std::string& schedulerID() const { return schedulerID_; }

 private:
  void report(const std::string& what, bool badLine = false);
  std::unique_ptr<tw::TcpClient> tcp_;
  std::deque<std::string> lines_;
  std::string lastError_;
  std::string schedulerID_;
  std::size_t badLines_ = 0;
  bool open_ = false;
};
