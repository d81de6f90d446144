// Debug-link lines as the development link reads them: "seed~N" reseeds the generator,
// "propursals~..." lines are taken, anything else is a bad line that is reported and ignored.
//   byte 0: bit 0 = the rest arrives over a real loopback connection (lines queued, then
//   handled one per poll); otherwise each "\n"-separated line is handed over directly.
// Properties: an accepted line is a seed or proposals line; a refused one is counted and
// reported; an accepted seed reseeds exactly as seeding with that number does; the queue never
// holds more than its cap; the link never stalls.
#include <string>

#include "core/global_vars.h"
#include "core/pvp_connector.h"
#include "core/random.h"
#include "fuzz_support.h"
#include "loopback_peer.h"
#include "platform/net/io_loop.h"

namespace {

tw::IoLoop& loop() {
  static tw::IoLoop l;
  return l;
}

twfuzz::LoopbackPeer& peer() {
  static twfuzz::LoopbackPeer p;
  return p;
}

std::string firstPiece(const std::string& line) {
  const size_t a = line.find_first_not_of('~');
  if (a == std::string::npos) return {};
  return line.substr(a, line.find('~', a) - a);
}

void handleChecked(PvPConnector& link, const std::string& line) {
  const size_t badBefore = link.badLines();
  const bool ok = link.handleLine(line);
  if (!ok) {
    TW_FUZZ_CHECK(link.badLines() == badBefore + 1 && !link.lastError().empty(), "a bad line is counted and reported");
    return;
  }
  TW_FUZZ_CHECK(link.badLines() == badBefore, "a good line is not counted as bad");
  const std::string head = firstPiece(line);
  TW_FUZZ_CHECK(head == "seed" || head == "propursals", "only seed and proposals lines are taken");
  if (head == "seed") {
    const double drawn = random_range(0, 1000000);
    const std::string rest = line.substr(line.find("seed") + 4);
    const size_t a = rest.find_first_not_of('~');
    const std::string number = rest.substr(a, rest.find('~', a) - a);
    random_init(nlohmann::json(std::stoll(number)));
    TW_FUZZ_CHECK(random_range(0, 1000000) == drawn, "a seed line seeds like the number itself");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  PUBLISH = false;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string stream(twfuzz::text(data + 1, size - 1));
  PvPConnector link(peer().port(), &loop());
  const int fd = peer().accept(loop(), 5000);
  TW_FUZZ_CHECK(fd >= 0, "the link connects");
  for (int i = 0; i < 5000 && !link.connected(); ++i) loop().wait(1);
  TW_FUZZ_CHECK(link.connected(), "the link sees its connection");

  if (data[0] & 1) {
    twfuzz::writeInPieces(fd, stream, 64, loop());
    ::shutdown(fd, SHUT_WR);
    for (int i = 0; i < 5000 && link.connected(); ++i) {
      loop().wait(1);
      TW_FUZZ_CHECK(link.queuedLines() <= PvPConnector::kMaxQueued, "the queue stays within its cap");
    }
    TW_FUZZ_CHECK(!link.connected(), "the end of the stream closes the link");
    size_t polls = 0;
    while (link.queuedLines() > 0) {
      const size_t before = link.queuedLines();
      TW_FUZZ_CHECK(link.pollOnce() && link.queuedLines() == before - 1, "each poll handles one line");
      TW_FUZZ_CHECK(++polls <= PvPConnector::kMaxQueued, "no more lines than the cap");
    }
    TW_FUZZ_CHECK(!link.pollOnce(), "nothing left");
  } else {
    size_t start = 0;
    while (start <= stream.size()) {
      const size_t nl = stream.find('\n', start);
      handleChecked(link, stream.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
  }
  ::close(fd);
  return 0;
}
