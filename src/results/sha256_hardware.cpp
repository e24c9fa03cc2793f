#include "results/sha256_hardware.h"

#include "results/sha256_round_constants.h"

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace results {

#if defined(__x86_64__)

namespace {

constexpr unsigned LeafFeatures = 1, LeafExtendedFeatures = 7;
constexpr unsigned Ssse3 = 1U << 9U, Sse41 = 1U << 19U;  // leaf 1, ECX
constexpr unsigned ShaExtensions = 1U << 29U;            // leaf 7, EBX

bool ProcessorHasShaExtensions() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(LeafFeatures, &a, &b, &c, &d) == 0 || (c & (Ssse3 | Sse41)) != (Ssse3 | Sse41)) return false;
  if (__get_cpuid_count(LeafExtendedFeatures, 0, &a, &b, &c, &d) == 0) return false;
  return (b & ShaExtensions) != 0;
}

}  // namespace

// Asked of the processor once: under a hypervisor each CPUID is a trap.
bool HardwareSha256Available() {
  static const bool available = ProcessorHasShaExtensions();
  return available;
}

// The instructions work on the state as two halves, A B E F and C D G H (first
// word in the highest lane), and on four message words at a time, each group
// of four rounds extending the message schedule by four more words.
__attribute__((target("sha,sse4.1,ssse3"))) void CompressWithHardware(std::array<std::uint32_t, 8>& state,
                                                                      const std::uint8_t* blocks, std::size_t count) {
  const __m128i bigEndian = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
  __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state.data()));       // A B C D, lane 0 first
  __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state.data() + 4));  // E F G H
  low = _mm_shuffle_epi32(low, 0xB1);                                                  // B A D C
  high = _mm_shuffle_epi32(high, 0x1B);                                                // H G F E
  __m128i abef = _mm_alignr_epi8(low, high, 8);                                        // F E B A
  __m128i cdgh = _mm_blend_epi16(high, low, 0xF0);                                     // H G D C
  for (; count != 0; --count, blocks += 64) {
    const __m128i abefBefore = abef, cdghBefore = cdgh;
    __m128i words[4];  // NOLINT: a std::array of vector registers would drop their type's attributes
    for (std::size_t i = 0; i < 4; ++i)
      words[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 16 * i)), bigEndian);
    for (std::size_t group = 0; group < 16; ++group) {
      __m128i& current = words[group % 4];
      if (group >= 4) {
        // W[t..t+3] from the sixteen words before them, in the lanes of the four oldest groups.
        const __m128i& previous = words[(group + 3) % 4];
        const __m128i& twoBefore = words[(group + 2) % 4];
        const __m128i sum = _mm_add_epi32(_mm_sha256msg1_epu32(current, words[(group + 1) % 4]),
                                          _mm_alignr_epi8(previous, twoBefore, 4));
        current = _mm_sha256msg2_epu32(sum, previous);
      }
      __m128i scheduled =
          _mm_add_epi32(current, _mm_loadu_si128(reinterpret_cast<const __m128i*>(&Sha256RoundConstants[4 * group])));
      cdgh = _mm_sha256rnds2_epu32(cdgh, abef, scheduled);
      scheduled = _mm_shuffle_epi32(scheduled, 0x0E);
      abef = _mm_sha256rnds2_epu32(abef, cdgh, scheduled);
    }
    abef = _mm_add_epi32(abef, abefBefore);
    cdgh = _mm_add_epi32(cdgh, cdghBefore);
  }
  abef = _mm_shuffle_epi32(abef, 0x1B);  // A B E F, lane 0 first
  cdgh = _mm_shuffle_epi32(cdgh, 0xB1);  // G H C D
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state.data()), _mm_blend_epi16(abef, cdgh, 0xF0));   // A B C D
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state.data() + 4), _mm_alignr_epi8(cdgh, abef, 8));  // E F G H
}

#else

bool HardwareSha256Available() { return false; }
void CompressWithHardware(std::array<std::uint32_t, 8>&, const std::uint8_t*, std::size_t) {}

#endif

}  // namespace results
