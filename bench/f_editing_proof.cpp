// Every 4-byte real through the row's one-decimal F fields, edited both ways: by the
// exact arithmetic the converter uses and by the 25-digit decimal text that defines the
// result. Prints what it checked and every field that differs; the exit
// status is 1 when any does.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "io/write.h"

namespace {

constexpr int widths[] = {5, 6};  // F5.1 (latitude) and F6.1 (longitude)

struct tally {
  std::uint64_t patterns = 0;
  std::uint64_t finite = 0;
  std::uint64_t exact = 0;  // fields the exact arithmetic edited itself
  std::uint64_t mismatches = 0;
};

std::atomic<int> reported{0};

void check_range(std::uint64_t first, std::uint64_t end, tally &t) {
  char fast[32];
  char reference[32];
  for (std::uint64_t bits = first; bits < end; ++bits) {
    const auto pattern = static_cast<std::uint32_t>(bits);
    float value;
    std::memcpy(&value, &pattern, 4);
    ++t.patterns;
    const bool finite = std::isfinite(value);
    if (finite) ++t.finite;
    for (const int w : widths) {
      // What the converter writes: the editing of a field whose room is taken.
      edit_real(fast, w, 1, &value, 4);
      if (std::uint64_t word; finite && (small_f1_word(value, w, &word) || edit_f1(reference, w, value))) ++t.exact;
      // What it must write: the general editing from the decimal text (or, for the
      // values that are not finite, the one editing there is).
      if (finite)
        edit_f(reference, w, 1, static_cast<double>(value));
      else
        edit_real_general(reference, w, 1, &value, 4);
      if (std::memcmp(fast, reference, static_cast<std::size_t>(w)) != 0) {
        ++t.mismatches;
        if (reported.fetch_add(1) < 20)
          std::printf("differs: bits %08x F%d.1 fast [%.*s] general [%.*s]\n", pattern, w, w, fast, w, reference);
      }
    }
  }
}

}  // namespace

int main() {
  const auto start = std::chrono::steady_clock::now();
  const unsigned threads = std::thread::hardware_concurrency() > 0 ? std::thread::hardware_concurrency() : 1;
  constexpr std::uint64_t all = std::uint64_t{1} << 32;
  std::vector<tally> tallies(threads);
  std::vector<std::thread> workers;
  for (unsigned i = 0; i < threads; ++i)
    workers.emplace_back(check_range, all * i / threads, all * (i + 1) / threads, std::ref(tallies[i]));
  for (std::thread &w : workers) w.join();

  tally sum;
  for (const tally &t : tallies) {
    sum.patterns += t.patterns;
    sum.finite += t.finite;
    sum.exact += t.exact;
    sum.mismatches += t.mismatches;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("bit patterns checked: %llu of %llu (%llu finite), widths F5.1 and F6.1, %u threads, %.0f s\n",
              static_cast<unsigned long long>(sum.patterns), static_cast<unsigned long long>(all),
              static_cast<unsigned long long>(sum.finite), threads, seconds);
  std::printf("fields edited by the exact arithmetic: %llu of %llu finite fields\n",
              static_cast<unsigned long long>(sum.exact), static_cast<unsigned long long>(2 * sum.finite));
  std::printf("fields that differ from the 25-digit editing: %llu\n", static_cast<unsigned long long>(sum.mismatches));
  std::printf(sum.mismatches == 0 && sum.patterns == all
                  ? "PROVED: the fast F editing equals the general one for every 4-byte real\n"
                  : "NOT PROVED\n");
  return sum.mismatches == 0 && sum.patterns == all ? 0 : 1;
}
