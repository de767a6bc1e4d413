#pragma once
// The "Company Comparison" page: stocks against chosen fundamental items.
// Symbols come from "Enter Symbol", from a saved market scan result and from
// the window's current symbol; those without local data are asked for and
// completed when the update queue reports them.
#include <QWidget>

#include <string>
#include <vector>

#include "core/SymbolListUnit.h"
#include "fundamentals/FundamentalComparison.h"
#include "fundamentals/MemoryData.h"

class QTreeWidget;

namespace mivo {

class TFundamentalCriteriaFrame;
class TFundamentalData;

class TFundamentalComparisonPage : public QWidget {
  Q_OBJECT
public:
  static constexpr const char* kRequesting = kComparisonRequesting;
  // A failed request's row when the symbols database has no description.
  static constexpr const char* kNoData = kComparisonNoData;
  // The issuer column of a row while its data is asked for, and after the request failed.
  static constexpr int kRequestedIssuer = kComparisonRequestedIssuer, kFailedIssuer = kComparisonFailedIssuer;
  explicit TFundamentalComparisonPage(QWidget* Parent = nullptr);

  void SetData(const TFundamentalData* Data);
  // The list from the window's current symbol, the items from the database.
  void FillComparisonLists(const TSymbolRec& Current);
  void AddComparisonSymbol(const TSymbolRec& Symbol);
  bool HasComparisonSymbol(const TSymbolRec& Symbol) const;
  void RefreshComparison();
  // The update queue wrote the symbol: its requested rows get their issuer.
  void UpdateRequestedRows(const TSymbolRec& Symbol);
  // The request for the symbol failed: its requested rows show the stock's
  // description (or kNoData) and stay listed, no longer waiting.
  void RequestFailed(const TSymbolRec& Symbol);
  // Refresh: the rows whose request failed are asked for again.
  void RequestFailedRowsAgain();

  QTreeWidget* Symbols() const { return lvSymbol_; }
  QTreeWidget* Items() const { return tlComparisonItem_; }
  TFundamentalCriteriaFrame* Sheet() const { return FundamentalComparisonFrame_; }

private:
  void AddClicked();
  void OpenClicked();
  void RemoveClicked();
  void ClearAllClicked();
  void AddRow(const TSymbolRec& Symbol, const std::string& Description, int Issuer);
  void ClearSymbols();
  // The list's row of rows_[Index] shows it; ShowRows every row.
  void ShowRow(int Index);
  void ShowRows();

  const TFundamentalData* data_ = nullptr;
  TMemoryData mdItems_;
  // The stocks of lvSymbol_, row for row.
  std::vector<TComparisonRow> rows_;
  QTreeWidget* lvSymbol_;
  QTreeWidget* tlComparisonItem_;
  TFundamentalCriteriaFrame* FundamentalComparisonFrame_;
  bool filling_ = false;
};

}  // namespace mivo
