#pragma once
// The root-symbol key as the ROOT_SYM columns of the volatility (VOLTY) and
// transactions (TRANS) tables hold it; shared by the options and portfolio
// stores, so it lives below both.
#include <cstddef>
#include <string>

#include "core/SymbolListUnit.h"

namespace mivo {

// Width of VOLTY.ROOT_SYM and TRANS.ROOT_SYM.
inline constexpr std::size_t kRootKeyWidth = 15;
// The short key of a symbol as those columns hold it, without trailing
// blanks. A key that fits is stored as it is; a longer one is stored as its
// start, "~" and a check code of the whole key, 15 characters that no key that
// fits can be, so two roots that differ anywhere have different rows.
std::string StoredRootKey(const TSymbolRec& symbol);
// What versions before the check code stored for a long key: the key cut to
// the width. Rows under it are still read, never deleted for another root.
std::string CutRootKey(const TSymbolRec& symbol);
// Whether a stored text is the coded form of a long key.
bool IsCodedRootKey(const std::string& text);
// Whether two records stand for the same stored root key (a record read back
// from a stored key matches the full record it was written for).
bool RootKeysMatch(const TSymbolRec& a, const TSymbolRec& b);
// The record of a stored root key. A coded key cannot be turned back into the
// symbol: the record's symbol carries the coded text, which matches the full
// record it was written for. A cut key of the earlier form gives its parts as
// far as they go (a cut occurrence reads 0) instead of the record being dropped.
void StoredRootKeyToSymbolRec(const std::string& text, TSymbolRec& rec);

}  // namespace mivo
