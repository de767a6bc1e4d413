#pragma once
// The start pages' frames in the company profile: the quote detail in its
// profile mode and the splits calendar. The profile window only names the
// slots; the program (and tests) that link the start-page frames fill them.
#include "fundamentals/forms/formSorvaneDetailUnit.h"
#include "startpage/forms/InformationFrames.h"

namespace mivo {

inline void InstallCompanyProfileFrames() {
  TCompanyProfileFrames& frames = CompanyProfileFrames();
  frames.QuoteDetail = [](QWidget* Parent) {
    auto* quote = new TSorvaneQuoteDetailFrame(Parent);
    quote->SetMode(true);
    TOverviewFrame frame;
    frame.Widget = quote;
    frame.LoadSymbol = [quote](const TSymbolRec& Symbol) { quote->LoadSymbol(Symbol); };
    frame.SymbolDataChanged = [quote](const TSymbolRec& Symbol) { quote->LoadSymbol(Symbol); };
    return frame;
  };
  frames.Splits = [](QWidget* Parent) {
    auto* splits = new TSorvaneSplitCalendarFrame(Parent);
    TSplitsFrame frame;
    frame.Widget = splits;
    frame.ShowSymbol = [splits](const TSymbolRec& Symbol) { splits->ShowSymbol(Symbol); };
    frame.ShowMonth = [splits](TDateTime Month) { splits->ShowMonth(Month); };
    return frame;
  };
}

}  // namespace mivo
