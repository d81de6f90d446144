// Reply envelope: the body of a request's reply as the request layer reads it, either XXTEA
// ciphertext under the cipher key or plain JSON text.
//   byte 0: bit 0 = enciphered; bits 1..5 = key length k (0..31)
//   bytes 1..k: the key; the rest: the reply body.
// Properties: decrypting never fails loudly, encrypting any body decrypts back to it, a
// parsed reply encodes to JSON that parses again and encodes to the same text.
#include <string>

#include "fuzz_support.h"
#include "platform/sys/json_util.h"
#include "platform/sys/xxtea.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool enciphered = (data[0] & 1) != 0;
  const size_t keyLen = std::min<size_t>((data[0] >> 1) & 31, size - 1);
  const std::string key(twfuzz::text(data + 1, keyLen));
  const std::string_view body = twfuzz::text(data + 1 + keyLen, size - 1 - keyLen);

  const std::string sealed = tw::xxteaEncrypt(body, key);
  if (body.empty()) {
    TW_FUZZ_CHECK(sealed.empty(), "empty plain text gives empty ciphertext");
  } else {
    TW_FUZZ_CHECK(sealed.size() % 4 == 0 && sealed.size() >= 8, "ciphertext is whole words");
    auto opened = tw::xxteaDecrypt(sealed, key);
    TW_FUZZ_CHECK(opened && *opened == body, "encrypt then decrypt gives the plain text back");
  }

  std::string plain;
  if (enciphered) {
    auto opened = tw::xxteaDecrypt(body, key);
    if (!opened) return 0;
    TW_FUZZ_CHECK(opened->size() <= body.size(), "plain text is never longer than the ciphertext");
    plain = std::move(*opened);
  } else {
    plain = std::string(body);
  }

  std::string why;
  auto value = tw::parseJson(plain, &why);
  if (!value) {
    TW_FUZZ_CHECK(!why.empty(), "a refused text has a reason");
    return 0;
  }
  const std::string encoded = tw::encodeBody(*value);
  auto again = tw::parseJson(encoded, &why);
  TW_FUZZ_CHECK(again.has_value(), "encoded reply parses again");
  TW_FUZZ_CHECK(tw::encodeBody(*again) == encoded, "encoding is stable");
  if (value->is_object()) {
    for (const auto& [k, v] : value->items()) (void)tw::idText(v);
    if (auto it = value->find("status"); it != value->end()) (void)tw::idText(*it);
  }
  return 0;
}
