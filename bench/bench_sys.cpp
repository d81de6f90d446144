// Services benchmarks: body cipher throughput and seeded generator draws.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/sys/json_util.h"
#include "platform/sys/mersenne.h"
#include "platform/sys/pinyin.h"
#include "platform/sys/storage.h"
#include "platform/sys/xxtea.h"

namespace {

// Steps through the alphabet by 7, so i = 0, 1, 2, 3, 4 gives a, h, o, v, c; as 7 and 26 share no
// factor, all 26 letters come up before the pattern repeats. Nothing is random, so every run
// ciphers the same bytes.
std::string body(std::size_t size) {
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>('a' + (i * 7) % 26);
  return s;
}

void BM_XxteaEncrypt64K(benchmark::State& state) {
  const std::string plain = body(64 * 1024);
  for (auto _ : state) benchmark::DoNotOptimize(tw::xxteaEncrypt(plain, "Tw7kQz2m"));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * plain.size()));
}
BENCHMARK(BM_XxteaEncrypt64K);

void BM_XxteaDecrypt64K(benchmark::State& state) {
  // Encrypted once ahead of the loop, so only decryption is timed; both calls need the same key.
  // The rate below counts cipher text bytes, whereas the encrypt benchmark counts plain text.
  const std::string cipher = tw::xxteaEncrypt(body(64 * 1024), "Tw7kQz2m");
  for (auto _ : state) benchmark::DoNotOptimize(tw::xxteaDecrypt(cipher, "Tw7kQz2m"));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * cipher.size()));
}
BENCHMARK(BM_XxteaDecrypt64K);

void BM_MersenneDraw(benchmark::State& state) {
  tw::MersenneRandom r;
  // A fixed seed, set before timing starts, makes each run draw the same sequence.
  r.setSeed("1735689600");
  for (auto _ : state) benchmark::DoNotOptimize(r.getRandomDouble());
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_MersenneDraw);

void BM_MersenneSeedText(benchmark::State& state) {
  tw::MersenneRandom r;
  for (auto _ : state) r.setSeed("battle-seed-1735689600");
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_MersenneSeedText);

void BM_EncodeBody(benchmark::State& state) {
  nlohmann::json v;
  for (int i = 0; i < 200; ++i)
    v["row" + std::to_string(i)] = {{"id", i}, {"name", "名字{}"}, {"list", nlohmann::json::array()}, {"m", {}}};
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto s = tw::encodeBody(v);
    bytes += s.size();
    benchmark::DoNotOptimize(s);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_EncodeBody);

void BM_PinyinKeyCached(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(tw::pinyinKey("银行家张三"));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_PinyinKeyCached);

// A name never seen before: the full transliteration.
void BM_PinyinKeyFresh(benchmark::State& state) {
  long i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(tw::pinyinKey("银行家张三" + std::to_string(i++)));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_PinyinKeyFresh);

void BM_StorageSetText(benchmark::State& state) {
  const std::string file = "/tmp/tw-bench-storage-" + std::to_string(::getpid()) + ".db";
  {
    // The inner block ends the storage's life before its files are removed below.
    tw::Storage s(file);
    long i = 0;
    // Keys run from key0 to key63 and then wrap: the 65th write goes to key0 again, so the number
    // of keys stops at 64 however long the benchmark runs.
    for (auto _ : state) s.setText("key" + std::to_string(i++ % 64), "value");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  }
  // The empty suffix is the database itself, the others SQLite's write-ahead log and shared memory
  // files. The result of remove is ignored, so a file that does not exist is no error.
  for (const char* ext : {"", "-wal", "-shm"}) std::remove((file + ext).c_str());
}
BENCHMARK(BM_StorageSetText);

}  // namespace

BENCHMARK_MAIN();
