// Websocket messages: what a server sends the websocket client (the validator's channel),
// over a real loopback connection after a real handshake, in pieces of varying size.
//   byte 0: mode (byte 0 % 3) and the largest message accepted (16 + 2 * (byte 0 / 3 % 128))
//   byte 1: piece size
//   mode 0: the rest is records [kind][length][payload]; kind % 4: 0 text, 1 binary,
//           2 text in two fragments, 3 ping; sent as well-formed frames and a normal close
//   mode 1: the rest is sent as raw bytes after the handshake
//   mode 2: the rest is sent as the server's handshake reply
// Properties: exactly one close per connection and no message after it, no message over the
// cap; with well-formed frames, the messages are exactly the payloads up to the first text
// that is not UTF-8 or the first message over the cap (which end in an error), and a normal
// close is no error.
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "loopback_peer.h"
#include "platform/net/io_loop.h"
#include "platform/net/websocket.h"

namespace {

tw::IoLoop& loop() {
  static tw::IoLoop l;
  return l;
}

twfuzz::LoopbackPeer& peer() {
  static twfuzz::LoopbackPeer p;
  return p;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool validUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n;
    uint32_t cp;
    if (c < 0x80) { ++i; continue; }
    if (c >= 0xC2 && c <= 0xDF) { n = 1; cp = c & 0x1F; }
    else if (c >= 0xE0 && c <= 0xEF) { n = 2; cp = c & 0x0F; }
    else if (c >= 0xF0 && c <= 0xF4) { n = 3; cp = c & 0x07; }
    else return false;
    for (size_t k = 1; k <= n; ++k) {
      if (i + k >= s.size()) return false;
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += n + 1;
  }
  return true;
}

std::string frame(uint8_t opcode, bool fin, std::string_view payload) {
  std::string f;
  f += static_cast<char>((fin ? 0x80 : 0) | opcode);
  if (payload.size() < 126) {
    f += static_cast<char>(payload.size());
  } else {
    f += static_cast<char>(126);
    f += static_cast<char>(payload.size() >> 8);
    f += static_cast<char>(payload.size() & 0xFF);
  }
  f.append(payload);
  return f;
}

struct Plan {
  std::string bytes;               // what the server sends after the handshake
  std::vector<std::string> wanted; // the messages the client must hand over
  size_t errorsWanted = 0;         // an oversized message is dropped alone; bad text ends the link
};

Plan framesFrom(std::string_view records, size_t maxMessage) {
  Plan p;
  bool stopped = false;
  size_t at = 0;
  while (at + 2 <= records.size()) {
    const int kind = static_cast<unsigned char>(records[at]) % 4;
    size_t len = static_cast<unsigned char>(records[at + 1]);
    at += 2;
    len = std::min(len, records.size() - at);
    std::string_view payload = records.substr(at, len);
    at += len;
    if (kind == 3) payload = payload.substr(0, std::min<size_t>(payload.size(), 125));
    switch (kind) {
      case 0: p.bytes += frame(1, true, payload); break;
      case 1: p.bytes += frame(2, true, payload); break;
      case 2:
        p.bytes += frame(1, false, payload.substr(0, payload.size() / 2));
        p.bytes += frame(0, true, payload.substr(payload.size() / 2));
        break;
      case 3: p.bytes += frame(9, true, payload); break;
    }
    if (stopped || kind == 3) continue;
    // Text is checked as it arrives, even the pieces of an oversized message that is dropped.
    if (kind != 1 && !validUtf8(payload)) {
      stopped = true;
      ++p.errorsWanted;
      continue;
    }
    if (payload.size() > maxMessage) {
      ++p.errorsWanted;
      continue;
    }
    p.wanted.emplace_back(payload);
  }
  p.bytes += frame(8, true, std::string_view("\x03\xe8", 2));  // normal close
  return p;
}

std::string acceptKey(const std::string& request) {
  const std::string name = "Sec-WebSocket-Key:";
  size_t at = request.find(name);
  if (at == std::string::npos) return {};
  at += name.size();
  while (at < request.size() && request[at] == ' ') ++at;
  const size_t end = request.find("\r\n", at);
  std::string key = request.substr(at, end - at) + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(key.data()), key.size(), digest);
  unsigned char b64[64];
  const int n = EVP_EncodeBlock(b64, digest, SHA_DIGEST_LENGTH);
  return std::string(reinterpret_cast<char*>(b64), static_cast<size_t>(n));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int mode = data[0] % 3;
  const size_t maxMessage = 16 + 2 * static_cast<size_t>((data[0] / 3) % 128);
  const size_t piece = data[1] == 0 ? 4096 : data[1];
  const std::string_view rest = twfuzz::text(data + 2, size - 2);

  std::vector<std::string> messages, errors;
  int closes = 0;
  tw::WebSocket ws(loop());
  ws.setMaxMessageBytes(maxMessage);
  ws.onMessage = [&](const std::string& m) {
    TW_FUZZ_CHECK(closes == 0, "no message after the close");
    TW_FUZZ_CHECK(m.size() <= maxMessage, "no message over the cap");
    messages.push_back(m);
  };
  ws.onError = [&](const std::string& e) { errors.push_back(e); };
  ws.onClose = [&] { ++closes; };
  TW_FUZZ_CHECK(ws.open("ws://127.0.0.1:" + std::to_string(peer().port()) + "/websocket"), "open starts");
  const int fd = peer().accept(loop(), 5000);
  TW_FUZZ_CHECK(fd >= 0, "the client connects");

  std::string request;
  for (int i = 0; i < 5000 && request.find("\r\n\r\n") == std::string::npos; ++i) {
    request += twfuzz::readAvailable(fd);
    loop().wait(1);
  }
  TW_FUZZ_CHECK(request.find("\r\n\r\n") != std::string::npos, "the client sends its handshake");

  Plan plan;
  if (mode == 2) {
    plan.bytes = std::string(rest);
  } else {
    const std::string reply = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                              "Sec-WebSocket-Accept: " + acceptKey(request) + "\r\n\r\n";
    twfuzz::writeInPieces(fd, reply, piece, loop());
    for (int i = 0; i < 5000 && !ws.isOpen() && closes == 0; ++i) loop().wait(1);
    TW_FUZZ_CHECK(ws.isOpen(), "a well-formed handshake opens");
    if (mode == 0) plan = framesFrom(rest, maxMessage);
    else plan.bytes = std::string(rest);
  }
  twfuzz::writeInPieces(fd, plan.bytes, piece, loop());
  ::shutdown(fd, SHUT_WR);
  for (int i = 0; i < 5000 && closes == 0; ++i) {
    (void)twfuzz::readAvailable(fd);  // the client's pongs and close
    loop().wait(1);
  }
  ::close(fd);
  TW_FUZZ_CHECK(closes == 1, "the connection ends in one close");
  loop().poll();
  TW_FUZZ_CHECK(closes == 1, "only one close");

  if (mode == 0) {
    TW_FUZZ_CHECK(messages == plan.wanted, "messages are the frames' payloads");
    TW_FUZZ_CHECK(errors.size() == plan.errorsWanted, "each oversized or bad message is an error, a normal close none");
  }
  return 0;
}
