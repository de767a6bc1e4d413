#pragma once
// "Market Scan Results": the user ticks up to 15 symbols of a saved market
// scan result; the choice comes back as "symbol;exchange" texts.
#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class QTreeWidget;

namespace mivo {

class TScanerResult;

class TfrmFundamentalMultiSymbolSelect : public QDialog {
public:
  static constexpr int kMaxSymbols = 15;
  explicit TfrmFundamentalMultiSymbolSelect(QWidget* Parent = nullptr);
  ~TfrmFundamentalMultiSymbolSelect() override;

  // False when the result file could not be read; the tree keeps its rows then.
  bool LoadFile(const std::string& FileName);
  // After OK: symbol + ";" + exchange of every ticked row.
  const std::vector<std::string>& Chosen() const { return Chosen_; }

protected:
  void showEvent(QShowEvent* Event) override;

private:
  void OK();

  std::unique_ptr<TScanerResult> Result_;
  std::vector<std::string> Chosen_;
  QTreeWidget* tlSymbols_;
};

}  // namespace mivo
