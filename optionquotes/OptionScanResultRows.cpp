#include "optionquotes/OptionScanResultRows.h"

#include <cstdlib>

#include "options/OptionChain.h"
#include "options/ScanResults.h"
#include "options/UnderlyingAssets.h"
#include "optionquotes/OptionScanRequest.h"
#include "scanner/ScannerResults.h"
#include "watchlists/WatchListUnit.h"

namespace mivo {

const std::vector<int>& OptionScanResultColumns() {
  static const std::vector<int> ids = {81, 4,  2,  3,  17, 21, 22, 23,   -24,  -25,  -26,  27, 119,
                                       38, 29, 63, 59, 16, 31, 32, -104, -103, -102, -101, -19};
  return ids;
}

const std::vector<int>& TradeScanResultColumns() {
  static const std::vector<int> ids = {81,   82,   83,   84,   85,   86,   87,   88,   89,   -91,
                                       92,   -93,  -94,  -96,  97,   -98,  -99,  -101, -102, -103,
                                       -104, -108, -109, 111,  -112, -114, -113, -116, -115, -208};
  return ids;
}

std::string ScanResultFieldFormat(TMivoDisplayField field) {
  switch (field) {
    case mdfVega:
    case mdfTheta:
    case mdfGamma:
    case mdfDelta: return "0.####";
    default: return DisplayFieldFormat(field);
  }
}

std::vector<std::string> TradeScanResultTexts(const TScanResult& r) {
  const std::vector<int>& ids = TradeScanResultColumns();
  std::vector<std::string> texts(ids.size());
  for (std::size_t c = 1; c < ids.size(); ++c) {
    const int id = std::abs(ids[c]);
    const TMivoDisplayField field = ColumnTagToDisplayField(id);
    std::string& text = texts[c];
    if (id == 208) {
      text = PercentToDoubleText(r.PercentToDouble);
    } else if (field == mdfConstruction) {
      for (const std::string& leg : r.Display) text += (text.empty() ? "" : "\n") + leg;
    } else if (field == mdfBuyIvSellIv) {
      for (const std::string& leg : r.ImpliedVols) text += (text.empty() ? "" : "\n") + leg;
    } else {
      text = r.DisplayText(ScanResultFieldFormat(field), field, 1);
    }
  }
  return texts;
}

std::vector<std::string> OptionScanResultTexts(const TOptionBase& o) {
  const std::vector<int>& ids = OptionScanResultColumns();
  std::vector<std::string> texts(ids.size());
  for (std::size_t c = 1; c < ids.size(); ++c) {
    const TMivoDisplayField field = ColumnTagToDisplayField(std::abs(ids[c]));
    o.FormatDisplayText(ScanResultFieldFormat(field), field, texts[c], 1);
  }
  return texts;
}

void LoadScanSymbols(TSymbolList& symbols, const std::string& file, bool quoteList) {
  symbols.Clear();
  if (file.empty()) return;
  try {
    if (quoteList)
      TWatchListFunctions::LoadSymbolList(symbols, file);
    else
      TScannerFunctions::LoadSymbolsFromScanResult(symbols, file);
  } catch (const std::exception&) {
    symbols.Clear();
  }
}

std::unique_ptr<TOptionBase> CopyOfScannedOption(const TOptionBase& o) {
  std::unique_ptr<TOptionBase> copy;
  if (dynamic_cast<const TFutureOption*>(&o)) copy = std::make_unique<TFutureOption>();
  else copy = std::make_unique<TOption>();
  *copy = o;
  return copy;
}

}  // namespace mivo
