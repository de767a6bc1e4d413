#pragma once
// The option scanner's result grids without widgets: their columns, the
// texts of a found trade or option in them, the symbols a scan runs over
// read from a quote list or a market scan result, and the copy of a found
// contract the results keep.
#include <memory>
#include <string>
#include <vector>

#include "core/MivoConstants.h"

namespace mivo {

class TOptionBase;
class TScanResult;
class TSymbolList;

// Column ids in grid order; a negative id starts hidden. Column 0 (id 81)
// holds no text.
const std::vector<int>& OptionScanResultColumns();
const std::vector<int>& TradeScanResultColumns();
// Delta, gamma, theta and vega "0.####", the rest the field's own format.
std::string ScanResultFieldFormat(TMivoDisplayField field);
// The texts of a row, one per column (the first empty): a trade's legs and
// implied volatilities one per line, its "% to D" as the scanner shows it.
std::vector<std::string> TradeScanResultTexts(const TScanResult& result);
std::vector<std::string> OptionScanResultTexts(const TOptionBase& option);

// The symbols of a quote list (QuoteList) or a market scan result file;
// none when it cannot be read or no file is given.
void LoadScanSymbols(TSymbolList& symbols, const std::string& file, bool quoteList);
// A copy of a chain's contract of the same kind (the kinds add no fields).
std::unique_ptr<TOptionBase> CopyOfScannedOption(const TOptionBase& option);

}  // namespace mivo
