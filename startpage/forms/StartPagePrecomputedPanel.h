#pragma once
// The panel start page's pre-computed lists: the chosen countries, under
// each the chosen lists of the day with date and count; a double click opens
// the list in the pre-computed scans window. A dialog chooses what shows.
#include <QDialog>

#include <memory>
#include <string>
#include <vector>

#include "startpage/forms/StartPageFormBase.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;

namespace mivo {

class TCountryGroupList;
class TFlatWatchList;
class TFrameSymbolLookup;

// Names as comma text, a name in double quotes when it holds a blank, a comma or a quote.
std::string ToCommaText(const std::vector<std::string>& Names);
std::vector<std::string> FromCommaText(const std::string& Text);
// List names each in double quotes and followed by a comma.
std::string ToQuotedNames(const std::vector<std::string>& Names);
bool HoldsQuotedName(const std::string& Text, const std::string& Name);

class TfrmStartPagePrecomputedSettings : public QDialog {
  Q_OBJECT
public:
  explicit TfrmStartPagePrecomputedSettings(QWidget* Parent = nullptr);
  void FillFrom(const TCountryGroupList& Catalogue, const std::vector<std::string>& Countries,
                const std::string& ListNames);
  std::vector<std::string> CheckedItems(QListWidget* Box) const;
  // The second mode edits the market snapshot's ten symbols.
  void SetMarketWrapMode();
  void FillFrom(const TFlatWatchList& Symbols);
  // The list emptied, then one quote per frame holding a valid symbol.
  void ReadBack(TFlatWatchList& Symbols) const;

  QWidget* pnlPrecomputed;
  QWidget* pnlMarketWrap;
  std::vector<TFrameSymbolLookup*> SymbolFrames;  // FrameSymbolLookup1 ... 10
  std::vector<QLineEdit*> Descriptions;           // edDescription1 ... 10
  QListWidget* CheckListBox1;
  QListWidget* CheckListBox2;
  QCheckBox* chkOptionablesOnly;
  QPushButton *btnOK, *btnCancel, *Button1;
};

class TfrmStartPagePrecomputed : public TStartPageFormBase {
  Q_OBJECT
public:
  explicit TfrmStartPagePrecomputed(QWidget* Owner = nullptr);
  ~TfrmStartPagePrecomputed() override;
  std::string ClassName() const override { return "TfrmStartPagePrecomputed"; }
  void Refresh() override;
  void LoadSettings(TObjectFilerObject& Entry) override;
  void SaveSettings(TObjectFilerObject& Entry) override;
  void ShowSettings();
  void ShowTree();

  std::vector<std::string> Countries;
  std::string ListNames;
  bool OptionablesOnly = false;
  bool DefaultsWanted = true;
  TCountryGroupList& Catalogue() { return *catalogue_; }

  QLabel* lblTitle;
  QPushButton* cxButton1;
  QTreeWidget* vstPrecomputed;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void showEvent(QShowEvent* Event) override;

private:
  void CatalogueLoaded();
  bool shown_ = false;
  void ApplyDefaults();
  std::unique_ptr<TCountryGroupList> catalogue_;
};

}  // namespace mivo
