// Debug-link lines: bytes arriving on the TCP client, split into lines ("\n" ends a line, a
// trailing "\r" is dropped), over a real loopback connection, in pieces of varying size.
//   byte 0: longest line accepted (0 = the default); byte 1: piece size; the rest: the stream
// Properties: the lines handed over are exactly the stream's complete lines up to the first
// over-long one; an over-long line (complete or not) is an error that closes; the end of the
// stream closes without an error; exactly one close per connection.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "loopback_peer.h"
#include "platform/net/io_loop.h"
#include "platform/net/tcp.h"

namespace {

struct Expected {
  std::vector<std::string> lines;
  bool overLong = false;
};

Expected split(std::string_view stream, size_t maxLine) {
  Expected e;
  size_t start = 0;
  while (true) {
    const size_t nl = stream.find('\n', start);
    const size_t len = (nl == std::string_view::npos ? stream.size() : nl) - start;
    if (len > maxLine) {
      e.overLong = true;
      return e;
    }
    if (nl == std::string_view::npos) return e;  // an unfinished last line is dropped
    std::string line(stream.substr(start, len));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    e.lines.push_back(std::move(line));
    start = nl + 1;
  }
}

tw::IoLoop& loop() {
  static tw::IoLoop l;
  return l;
}

twfuzz::LoopbackPeer& peer() {
  static twfuzz::LoopbackPeer p;
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t maxLine = data[0] == 0 ? 64u * 1024u : data[0];
  const size_t piece = data[1] == 0 ? 4096 : data[1];
  const std::string_view stream = twfuzz::text(data + 2, size - 2);

  std::vector<std::string> lines;
  std::vector<std::string> errors;
  int closes = 0;
  tw::TcpClient client(loop());
  if (data[0] != 0) client.setMaxLineBytes(maxLine);
  client.onLine = [&](const std::string& l) {
    TW_FUZZ_CHECK(closes == 0, "no line after the close");
    lines.push_back(l);
  };
  client.onError = [&](const std::string& e) { errors.push_back(e); };
  client.onClose = [&] { ++closes; };
  TW_FUZZ_CHECK(client.connect("127.0.0.1", peer().port()), "connect starts");
  const int fd = peer().accept(loop(), 5000);
  TW_FUZZ_CHECK(fd >= 0, "the client connects");
  for (int i = 0; i < 5000 && !client.connected() && closes == 0; ++i) loop().wait(1);
  TW_FUZZ_CHECK(client.connected(), "the client sees its connection");

  twfuzz::writeInPieces(fd, stream, piece, loop());
  ::shutdown(fd, SHUT_WR);
  for (int i = 0; i < 5000 && closes == 0; ++i) loop().wait(1);
  ::close(fd);
  TW_FUZZ_CHECK(closes == 1, "the end of the stream closes the client once");
  loop().poll();
  TW_FUZZ_CHECK(closes == 1, "only one close");

  const Expected want = split(stream, maxLine);
  TW_FUZZ_CHECK(lines == want.lines, "lines are the stream's complete lines");
  if (want.overLong) {
    TW_FUZZ_CHECK(errors.size() == 1 && errors[0].rfind("line longer than", 0) == 0, "an over-long line is an error");
  } else {
    TW_FUZZ_CHECK(errors.empty(), "a clean end of stream is no error");
  }
  return 0;
}
