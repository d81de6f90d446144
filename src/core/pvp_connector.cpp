/*
 * Turns text lines from a local TCP peer into new seeds for the shared random generator. The
 * socket callbacks only queue lines, track state and record errors; a line takes effect later, one
 * per pollOnce(), called directly or by the timer that recieve() starts. Until then received lines
 * wait in the queue. Failures end in report(), which keeps just the latest text.
 */
#include "core/pvp_connector.h"

#include <cstdint>
#include <vector>

#include "core/global_vars.h"
#include "core/random.h"
#include "platform/base/log.h"
#include "platform/net/io_loop.h"
#include "platform/net/tcp.h"
#include "platform/scene/scene.h"

namespace {

// The non-empty pieces between "~" characters.
std::vector<std::string> pieces(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : line) {
    if (c == '~') {
      if (!cur.empty()) out.push_back(std::move(cur));
      // Moving from cur leaves its content unspecified, so it is cleared before the next piece is
      // built.
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(std::move(cur));
  return out;
}

// A decimal whole number that fits a 64-bit integer, nothing else.
bool parseSeed(const std::string& s, long long& out) {
  size_t i = s.size() > 0 && s[0] == '-' ? 1 : 0;
  // Rejects an empty text and a lone "-". At most 18 digits pass, so the value stays below 10^18
  // and neither the multiplication below nor the negation can overflow.
  if (i == s.size() || s.size() - i > 18) return false;
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  out = s[0] == '-' ? -v : v;
  return true;
}

}  // namespace

PvPConnector* PvPConnector::getInstance() {
  static PvPConnector* instance = [] {
    auto* link = new PvPConnector(kPort);  // lives for the whole process
    return link;
  }();
  return instance;
}

PvPConnector::PvPConnector(int port, tw::IoLoop* loop)
    : tcp_(loop ? std::make_unique<tw::TcpClient>(*loop) : std::make_unique<tw::TcpClient>()) {
  tcp_->setMaxLineBytes(kMaxLine);
  tcp_->setConnectTimeoutMs(2000);
  tcp_->onConnect = [this] { open_ = true; };
  tcp_->onLine = [this](const std::string& line) {
    // A full queue keeps its older lines and drops the new one, which still counts as a bad line.
    if (lines_.size() >= kMaxQueued) {
      report("too many lines waiting; line dropped", true);
      return;
    }
    lines_.push_back(line);
  };
  tcp_->onError = [this](const std::string& e) { report("connection: " + e); };
  tcp_->onClose = [this] { open_ = false; };
  if (PUBLISH) {
    lastError_ = "the debug link is off in the published setting";
    return;
  }
  if (!tcp_->connect("127.0.0.1", port)) report("cannot start connecting");
}

PvPConnector::~PvPConnector() {
  // The scheduled lambda holds a raw this, so it must be gone before the object is. An empty id
  // means recieve() never scheduled it.
  if (!schedulerID_.empty()) tw::Director::getInstance()->getScheduler().unschedule(schedulerID_, this);
}

bool PvPConnector::connected() const { return tcp_->connected(); }

void PvPConnector::checkIn() {
  if (!tcp_->send("checkIn")) report("checkIn: not connected");
}

void PvPConnector::checkOut() {
  if (!tcp_->send("checkOut")) report("checkOut: not connected");
}

void PvPConnector::recieve() {
  // The id doubles as the "already scheduled" mark, so a repeated call adds no second timer.
  if (!schedulerID_.empty()) return;
  schedulerID_ = "PvPConnector.recieve";
  tw::Director::getInstance()->getScheduler().schedule([this](float) { pollOnce(); }, this, kPollInterval,
                                                       tw::Scheduler::kRepeatForever, 0.f, schedulerID_);
}

bool PvPConnector::pollOnce() {
  if (lines_.empty()) return false;
  // The line leaves the queue before it is handled, so a malformed one is not tried again; the
  // result is true for it as well.
  std::string line = std::move(lines_.front());
  lines_.pop_front();
  handleLine(line);
  return true;
}

bool PvPConnector::handleLine(const std::string& line) {
  const auto p = pieces(line);
  // A substring picks the branch, then the pieces must match exactly: "propursals~1~0~1~0" gives
  // five and passes, while "xseed~5" enters the seed branch and is reported there.
  if (line.find("propursals") != std::string::npos) {
    if (p.size() != 5 || p[0] != "propursals") {
      report("malformed proposals line: " + line, true);
      return false;
    }
    return true;  // the flags change nothing here
  }
  if (line.find("seed") != std::string::npos) {
    long long seed = 0;
    if (p.size() != 2 || p[0] != "seed" || !parseSeed(p[1], seed)) {
      report("malformed seed line: " + line, true);
      return false;
    }
    random_init(seed);
    return true;
  }
  report("unknown line: " + line, true);
  return false;
}

void PvPConnector::report(const std::string& what, bool badLine) {
  if (badLine) ++badLines_;
  lastError_ = what;
  // The log shows at most 200 bytes of the text; lastError_ keeps it whole.
  tw::logf("debug link: %.200s", what.c_str());
}
