// The option scanner's result grids without the window: the texts of a
// found trade and a found option per column, the symbols a scan reads from
// a quote list file, and the copy kept of a found contract.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "options/ScanResults.h"
#include "options/UnderlyingAssets.h"
#include "optionquotes/OptionScanResultRows.h"
#include "tests/options/ChainFixture.h"

namespace mivo::test {
namespace {

int ColumnOf(const std::vector<int>& ids, int id) {
  for (std::size_t c = 0; c < ids.size(); ++c)
    if (std::abs(ids[c]) == id) return static_cast<int>(c);
  return -1;
}

TEST(OptionScanResultRows, ATradesLegsAndVolatilitiesAreOneALine) {
  TScanResult r;
  r.Display = {"Buy 1 C100", "Sell 1 C110"};
  r.ImpliedVols = {"25.0%", "23.5%"};
  r.PercentToDouble = 0;
  const std::vector<int>& ids = TradeScanResultColumns();
  std::vector<std::string> texts = TradeScanResultTexts(r);
  ASSERT_EQ(texts.size(), ids.size());
  EXPECT_EQ(texts[0], "");
  const int construction = ColumnOf(ids, DisplayFieldToColumnTag(mdfConstruction));
  const int vols = ColumnOf(ids, DisplayFieldToColumnTag(mdfBuyIvSellIv));
  ASSERT_GE(construction, 0);
  ASSERT_GE(vols, 0);
  EXPECT_EQ(texts[static_cast<std::size_t>(construction)], "Buy 1 C100\nSell 1 C110");
  EXPECT_EQ(texts[static_cast<std::size_t>(vols)], "25.0%\n23.5%");
  // "% to D" (the last column): none for 0, else two places.
  EXPECT_EQ(texts.back(), "n/a");
  r.PercentToDouble = 12.345;
  EXPECT_EQ(TradeScanResultTexts(r).back(), "12.35%");
  EXPECT_EQ(ScanResultFieldFormat(mdfDelta), "0.####");
  EXPECT_EQ(ScanResultFieldFormat(mdfStrikePrice), DisplayFieldFormat(mdfStrikePrice));
}

TEST(OptionScanResultRows, AFoundOptionShowsItsFieldsAndIsCopiedAsItsKind) {
  TFixtureUnderlying asset;
  TOptionBase& call = asset.Add(otCall, 95, 45, 6.1, 6.3, 6.25);
  const std::vector<std::string> texts = OptionScanResultTexts(call);
  ASSERT_EQ(texts.size(), OptionScanResultColumns().size());
  const int symbol = ColumnOf(OptionScanResultColumns(), DisplayFieldToColumnTag(mdfSymbol));
  ASSERT_GE(symbol, 0);
  EXPECT_EQ(texts[static_cast<std::size_t>(symbol)], call.Symbol);

  TFutureOption future;
  future.Symbol = "FUT";
  future.Strike = 42;
  const std::unique_ptr<TOptionBase> copy = CopyOfScannedOption(future);
  EXPECT_NE(dynamic_cast<TFutureOption*>(copy.get()), nullptr);
  EXPECT_EQ(copy->Symbol, "FUT");
  EXPECT_EQ(copy->Strike, 42);
  TOption plain;
  plain.Symbol = "C1";
  const std::unique_ptr<TOptionBase> other = CopyOfScannedOption(plain);
  EXPECT_EQ(dynamic_cast<TFutureOption*>(other.get()), nullptr);
  EXPECT_EQ(other->Symbol, "C1");
}

TEST(OptionScanResultRows, AnUnreadableListScansNothing) {
  TSymbolList symbols;
  const std::string bhp = "BHP;ASX;1;Stock;BHP Group|";
  symbols.AddFromKeys(bhp, false);
  ASSERT_EQ(symbols.Count(), 1);
  LoadScanSymbols(symbols, "", true);  // no file: the list is emptied
  EXPECT_EQ(symbols.Count(), 0);
  TempDir dir;
  const std::filesystem::path garbled = dir / "garbled.mql";
  std::ofstream(garbled) << "not a list";
  symbols.AddFromKeys(bhp, false);
  LoadScanSymbols(symbols, garbled.string(), true);
  EXPECT_EQ(symbols.Count(), 0);
  symbols.AddFromKeys(bhp, false);
  LoadScanSymbols(symbols, (dir / "missing.msr").string(), false);
  EXPECT_EQ(symbols.Count(), 0);
}

}  // namespace
}  // namespace mivo::test
