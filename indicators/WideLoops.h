#pragma once
// The calculation loops that gain from wider vectors are built twice, for
// AVX2 and for the plain x86-64 baseline, and the loader picks the one the
// processor runs. AVX2 alone (no FMA), so both give the same results bit for
// bit. Elsewhere the attribute is empty.
#if defined(__x86_64__) && defined(__GNUC__) && defined(__ELF__) && !defined(MIVO_NO_WIDE_LOOPS)
#define MIVO_WIDE_LOOPS __attribute__((target_clones("avx2", "default")))
// A cloned function is reached through its resolver and never inlined;
// clang refuses noinline beside target_clones, so it is only spelled out
// where there are no clones.
#define MIVO_WIDE_LOOPS_NOINLINE MIVO_WIDE_LOOPS
#else
#define MIVO_WIDE_LOOPS
#define MIVO_WIDE_LOOPS_NOINLINE __attribute__((noinline))
#endif

namespace mivo {
// Four doubles, and four 64-bit masks. On the baseline the compiler splits
// them, at times through memory: a loop hot on both builds is better written
// plainly (restrict pointers) and left for the compiler to widen.
using TDouble4 = double __attribute__((vector_size(32)));
using TMask4 = long long __attribute__((vector_size(32)));
}  // namespace mivo
