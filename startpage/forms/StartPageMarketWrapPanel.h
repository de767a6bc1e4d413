#pragma once
// The panel start page's market snapshot: up to ten index or market symbols
// with last price, change and change in per cent as a small HTML table; a
// click on a symbol opens its chart.
#include <memory>
#include <string>

#include "core/ObserverSubjectInterfaces.h"
#include "startpage/forms/StartPageFormBase.h"

class QLabel;
class QMenu;
class QPushButton;

namespace mivo {

class TFlatWatchList;
struct TSymbolRec;

// &, <, > and " as character references, so no text can add markup or
// script to the page.
std::string EscapeHtmlText(const std::string& Text);
// The symbol key with everything but letters, digits, "-_.~" and ";"
// percent-encoded, so a symbol cannot end the link's address.
std::string PercentEncodeKey(const std::string& Key);

// The page of the quotes in list order.
std::string MarketSnapshotPage(const TFlatWatchList& Symbols);
// The ten world indices and index futures shown without settings; each one
// the symbols database does not know is written to it.
void AddDefaultSnapshotSymbols(TFlatWatchList& Symbols);
// What a link to this address does: the symbol it opens (true when the
// navigation is to be cancelled and Symbol charted), else whether the
// browser may go there.
enum class TSnapshotNavigation { Allow, Cancel, OpenChart };
TSnapshotNavigation MarketSnapshotNavigation(const std::string& Url, TSymbolRec& Symbol);

class TfrmStartPageMarketWrap : public TStartPageFormBase, public IObserver {
  Q_OBJECT
public:
  explicit TfrmStartPageMarketWrap(QWidget* Owner = nullptr);
  ~TfrmStartPageMarketWrap() override;
  std::string ClassName() const override { return "TfrmStartPageMarketWrap"; }
  void Refresh() override;
  void Update(std::int32_t Kind, const std::string& Text) override;
  void LoadSettings(TObjectFilerObject& Entry) override;
  void SaveSettings(TObjectFilerObject& Entry) override;
  void ShowSettings();
  void BuildPage();
  // Writes the page to its file and shows it from there (its links then
  // resolve beside it).
  void SaveAndShowPage();
  static std::string PageFile();

  TFlatWatchList& Symbols() { return *symbols_; }
  const std::string& Page() const { return page_; }

  QLabel* lblTitle;
  QPushButton* cxButton1;
  QWidget* WebBrowser1;  // the browser frame; a label when the browser cannot load
  QMenu* pmnuContext;

protected:
  void showEvent(QShowEvent* Event) override;

private:
  bool Navigate(const std::string& Url);
  void WritePageFile() const;
  std::unique_ptr<TFlatWatchList> symbols_;
  std::string page_;
  bool shown_ = false;
};

}  // namespace mivo
