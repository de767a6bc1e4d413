#pragma once
// The start page's portfolio panel: one portfolio's open positions or
// active trades, each with a bold Total row, rebuilt when the portfolio
// tells of a change.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/ObserverSubjectInterfaces.h"
#include "startpage/forms/StartPageFormBase.h"

class QAction;
class QComboBox;
class QMenu;
class QTreeWidget;

namespace mivo {

class TPortfolio;
struct TSymbolRec;

// The column definitions (view-store ids) of the two views, in column order.
const std::vector<std::pair<int, bool>>& PortfolioPanelPositionColumns();  // id, visible
const std::vector<std::pair<int, bool>>& PortfolioPanelTradeColumns();

class TfrmStartPagePortfolio : public TStartPageFormBase, public IObserver {
  Q_OBJECT
public:
  explicit TfrmStartPagePortfolio(QWidget* Owner = nullptr);
  ~TfrmStartPagePortfolio() override;
  std::string ClassName() const override { return "TfrmStartPagePortfolio"; }
  void Refresh() override;
  void Update(std::int32_t Kind, const std::string& Text) override;
  void LoadSettings(TObjectFilerObject& Entry) override;
  void SaveSettings(TObjectFilerObject& Entry) override;

  void ChoosePortfolio();
  void ShowView();
  QTreeWidget* VisibleTree() const;
  void PlaceOrder(int Action);
  // The column-view dialog for the visible tree's "Default View".
  void ConfigureView();

  QComboBox *cbxPortfolios = nullptr, *cbxView = nullptr;
  QTreeWidget *vstPositions = nullptr, *vstTrades = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction *mitmOpenPortfolio = nullptr, *mitmConfigureView = nullptr, *mitmBuy = nullptr, *mitmSell = nullptr;
  std::unique_ptr<TPortfolio> Portfolio;
  std::vector<std::pair<std::int32_t, std::string>> PortfolioList;  // id, name
  int Rebuilds = 0;  // how often a view was shown

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  TStartPageColumnView positionsView_, tradesView_;
  void FillPositions();
  void FillTrades();
};

}  // namespace mivo
