#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>

#include "app/ProgramInstallation.h"
#include "app/ChartServices.h"

#include "backtest/PriceStops.h"
#include "backtest/forms/SystemBuilderForm.h"
#include "broking/forms/BrokerIntegrationManager.h"
#include "chart/ChartRegistries.h"
#include "chart/ChartSeriesInitialisationUnit.h"
#include "chartwindows/forms/ChartImages.h"
#include "chartwindows/forms/ChartWindowForm.h"
#include "chartwindows/forms/ChartWindowsInstallation.h"
#include "chartwindows/forms/SplitScreenCommands.h"
#include "chartwindows/forms/SplitScreenOpen.h"
#include "database/ClientExchangeUnit.h"
#include "database/DatabaseInstallation.h"
#include "database/MainDatabaseUnit.h"
#include "database/PriceDataLink.h"
#include "database/SymbolsDatabaseUnit.h"
#include "elliottwave/ElliottWaveRegistration.h"
#include "elliottwave/forms/ElliottWaveWindowsInstallation.h"
#include "fundamentals/FundamentalDataClassUnit.h"
#include "fundamentals/FundamentalDataModule.h"
#include "fundamentals/FundamentalDataUnit.h"
#include "fundamentals/FundamentalDatabase.h"
#include "shell/SecurityServices.h"
#include "startpage/forms/CompanyProfileFrames.h"
#include "startpage/forms/FundamentalOverviewNews.h"
#include "fundamentals/forms/FundamentalUpdateQueue.h"
#include "fundamentals/forms/FundamentalWindowsInstallation.h"
#include "fundamentals/forms/SelectEditSecurityForm.h"
#include "indicators/FundamentalIndicators.h"
#include "indicators/IndicatorRegistration.h"
#include "online/MivoCommunity.h"
#include "online/SymbolDownloader.h"
#include "online/distribution/DistributionController.h"
#include "online/distribution/MetaFileProcessor.h"
#include "online/forms/DownloadingForm.h"
#include "online/forms/OnlineServicesInstallation.h"
#include "online/forms/TrelkRateStockForm.h"
#include "optionanalysis/forms/OptionAnalysisWindow.h"
#include "optionanalysis/forms/OptionAnalysisWindowsInstallation.h"
#include "optionanalysis/forms/PositionsForm.h"
#include "optionquotes/forms/DividendEntryForm.h"
#include "optionquotes/forms/FloatingTablesForm.h"
#include "optionquotes/forms/GraphPropertiesForm.h"
#include "optionquotes/forms/OptionModelForm.h"
#include "optionquotes/forms/OptionQuoteWindowsInstallation.h"
#include "optionquotes/forms/OptionQuotesWindow.h"
#include "optionquotes/forms/OptionSelectionForm.h"
#include "options/OptionTransactions.h"
#include "options/OptionsDatabaseCBUnit.h"
#include "options/UnderlyingAssets.h"
#include "options/Warrants.h"
#include "options/forms/OptionValueForm.h"
#include "options/forms/WarrantForms.h"
#include "portfolio/PortfolioDatabaseCBUnit.h"
#include "portfolio/PortfolioInterface.h"
#include "portfolio/forms/AccountListForm.h"
#include "portfolio/forms/CurrencyForms.h"
#include "portfolio/forms/DetailedSecurityForm.h"
#include "portfolio/forms/EditTransactionForm.h"
#include "portfolio/forms/PortfolioDetailForm.h"
#include "portfolio/forms/PortfolioWindowsInstallation.h"
#include "reports/ReportForms.h"
#include "reports/forms/ReportWindowsInstallation.h"
#include "app/FuturesKeyChart.h"
#include "research/forms/ResearchWindowsInstallation.h"
#include "scanner/ScannerInitialisationUnit.h"
#include "scanner/forms/PrecomputedScansWindow.h"
#include "scanner/forms/ScannerWindowsInstallation.h"
#include "settings/MIVOKelvarnGlobal.h"
#include "settings/MIVOKelvarnSettings.h"
#include "settings/NeighbourServices.h"
#include "setup/forms/ApplicationOptionsForm.h"
#include "setup/forms/BackupRestoreWizardForm.h"
#include "setup/forms/DataWindows.h"
#include "setup/forms/StartUpWizardForm.h"
#include "shell/forms/AccessBar.h"
#include "shell/forms/ApplicationInitialisation.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/forms/InitialisingForm.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/MainForm.h"
#include "shell/forms/PostStartRoutine.h"
#include "shell/forms/RemoteDataHost.h"
#include "shell/kit/RememberedDialogs.h"
#include "shell/SecurityServices.h"
#include "shell/forms/SetupWindows.h"
#include "shell/forms/SplashForm.h"
#include "startpage/SplitsCalendar.h"
#include "startpage/forms/FramePrecomputedResults.h"
#include "startpage/forms/StartPageWindowsInstallation.h"
#include "watchlists/SymbolTreeUnit.h"
#include "watchlists/forms/WatchListWindowsInstallation.h"

namespace {
// A futures root's contracts in the symbols database with their expiry days, earliest first.
std::vector<std::pair<mivo::TSymbolRec, std::int32_t>> FuturesOfRoot(const mivo::TSymbolRec& root) {
  std::vector<std::pair<mivo::TSymbolRec, std::int32_t>> contracts;
  if (!mivo::SymbolsDatabase) return contracts;
  mivo::TSymbolListEx listed;
  mivo::SymbolsDatabase->GetDerivatives(root, listed);
  for (int i = 0; i < listed.Count(); ++i)
    if (const mivo::TSymbolDataEx* d = listed.GetItem(i);
        d && mivo::InstrumentTypeFromText(d->GetSymbolRec().Instrument) == mivo::itFuture)
      contracts.emplace_back(d->GetSymbolRec(), static_cast<std::int32_t>(mivo::DayNumber(d->ExpiryDate)));
  std::stable_sort(contracts.begin(), contracts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  return contracts;
}

// The start-up wizard asking only for the community handle.
void ShowCommunityHandleWizard(QWidget* Owner) {
  mivo::TfrmStartUpWizard wizard(Owner);
  wizard.CommunityMode = true;
  wizard.Prepare();
  wizard.exec();
}

// The download run's cross-rate step: a cross-rate dialog that is never
// shown fetches the current rates into the table.
class TCrossRatesUpdate : public mivo::IBackgroundUpdate {
public:
  void Start() override {
    dialog_ = std::make_unique<mivo::TfrmEditCrossRates>();
    dialog_->UpdateFromServer(false);
  }
  bool Finished() override { return !dialog_ || dialog_->UpdateFinished(); }

private:
  std::unique_ptr<mivo::TfrmEditCrossRates> dialog_;
};

// The portfolio interface opens its windows through the main frame.
class TPortfolioWindows : public mivo::IPortfolioWindowHost {
public:
  bool Open(const mivo::TPortfolioWindowRequest& r) override {
    using G = mivo::TGlobalForms;
    return G::OpenWindow(r.Usage, r.ClassCaption, r.Caption, r.PassLockFlag ? G::okOpenExLocked : G::okOpenEx,
                         [&](mivo::IOpenedWindow& w) {
                           if (r.HasSymbol) w.SetSymbol(r.Symbol);
                           if (!r.File.empty()) w.LoadFile(r.Caption, r.File);
                           mivo::HandPortfolioWindow(w, r);
                           mivo::HandOptionQuotesWindow(w, r.TradeDetail);
                         }) != nullptr;
  }
  // "Saved Analyses" is the one modal window the portfolio service asks for here.
  bool ShowModal(std::int32_t, const std::string& ClassCaption) override {
    if (ClassCaption != "Saved Analyses") return false;
    std::unique_ptr<QDialog> d = mivo::MakeDialog("TfrmStrategies", QApplication::activeWindow());
    if (d) d->exec();
    return d != nullptr;
  }
  void BeginUpdate() override {
    if (auto* f = mivo::TGlobalForms::MainForm()) f->BeginUpdate();
  }
  void EndUpdate() override {
    if (auto* f = mivo::TGlobalForms::MainForm()) f->EndUpdate();
  }
  void NotifyWindows(std::int32_t Code, const std::string& Data) override {
    if (auto* f = mivo::TGlobalForms::MainForm()) f->NotifyWindows(Code, Data);
  }
};
// The underlyings reach the symbols store, the default database, the main
// frame's broadcast and the don't-ask box through these.
void InstallOptionServices() {
  mivo::TOptionServices s;
  s.CompleteSymbol = [](mivo::TSymbolRec& r) {
    if (mivo::SymbolsDatabase) mivo::SymbolsDatabase->CompleteSymbolRec(r);
  };
  s.LoadOptionChain = [](mivo::TOptionList& calls, mivo::TOptionList& puts, mivo::TDateTime day,
                         const mivo::TSymbolRec& entry) {
    if (mivo::SymbolsDatabase) mivo::SymbolsDatabase->GetOptionChain(calls, puts, entry, day);
  };
  s.ReadOptionDetails = [](mivo::TOptionBase& o) {
    return mivo::SymbolsDatabase && mivo::SymbolsDatabase->LoadOptionDetails(o);
  };
  s.FuturesContracts = FuturesOfRoot;
  s.FuturesMonths = [](const mivo::TSymbolRec& root, std::array<bool, 12>& months) {
    if (!mivo::SymbolsDatabase) return false;
    mivo::TFuturesInfo info;
    mivo::SymbolsDatabase->GetFuturesInfo(root.Symbol, info);
    months = info.Months;
    return info.Found;
  };
  s.ExchangeCountry = [](const std::string& code) {
    mivo::TClientExchangeList* exchanges = mivo::SymbolsDatabase ? mivo::SymbolsDatabase->GetExchanges() : nullptr;
    const mivo::TExchange* e = exchanges ? exchanges->FindByCode(code) : nullptr;
    return e ? e->Country : std::string();
  };
  s.BondRates = [] { return mivo::SymbolsDatabase ? mivo::SymbolsDatabase->GetBondRates() : nullptr; };
  s.LoadDividends = [](mivo::TDividendList& list, const mivo::TSymbolRec& r, mivo::TDateTime from, mivo::TDateTime to) {
    return mivo::SymbolsDatabase && mivo::SymbolsDatabase->GetDividends(list, r, from, to);
  };
  s.DeleteDividend = [](const mivo::TSymbolRec& r, const mivo::TDividend& d) {
    if (mivo::SymbolsDatabase) mivo::SymbolsDatabase->DeleteDividend(r, d);
  };
  s.RankSettings = [](mivo::TImpliedVolatilityType& maxType, mivo::TImpliedVolatilityType& minType, double& minAt,
                      double& maxAt) {
    mivo::TCrosstabViewList* views = nullptr;
    try {
      views = mivo::MainDatabase ? mivo::MainDatabase->CrosstabViews() : nullptr;
    } catch (const std::exception&) {
      return false;  // no main store yet: the registry's own defaults
    }
    if (!views) return false;
    maxType = views->VolTypeHigh;
    minType = views->VolTypeLow;
    minAt = views->MinRankerLow;
    maxAt = views->MinRankerHigh;
    return true;
  };
  s.AverageSeriesSuffix = [](const std::string& name) {
    std::string code;
    if (mivo::SymbolsDatabase) mivo::SymbolsDatabase->GetIVGroupCode(name, code);
    return code;
  };
  s.HasDefaultDatabase = [] { return mivo::TGlobalFunctions::HasDefaultDatabase(); };
  s.PriceHistory = [](const mivo::TSymbolRec& security, bool&, mivo::TMIVOPriceDataRecordArray& records) {
    const mivo::TPriceDataLink& link = mivo::PriceDataLink();
    if (!link.HasSecurity || !link.LastRecords || !link.HasSecurity(security)) return false;
    std::string name;
    for (const mivo::TPriceRecordValues& r : link.LastRecords(security, 0, 1000, name))
      records.push_back({r.Date, r.Value("Open"), r.Value("High"), r.Value("Low"), r.Value("Close"), 0, 0,
                         static_cast<std::int64_t>(r.Value("Volume")), 0});
    return true;
  };
  s.IsDataOutOfDate = [](const std::string& e, bool afterClose, mivo::TDateTime d) {
    return mivo::TSecurityServices::IsDataOutOfDate(e, afterClose, d);
  };
  s.DaysOutOfDate = [](const std::string& e, bool afterClose, mivo::TDateTime d) {
    return mivo::TSecurityServices::DaysOutOfDate(e, afterClose, d);
  };
  s.Notify = [](std::int32_t code, const std::string& text) {
    if (auto* f = mivo::TGlobalForms::MainForm()) f->NotifyWindows(code, text);
  };
  // Loading an underlying's options under the modal "Initialising" window.
  s.ShowProgress = [](const std::string& caption, const std::string& text, const std::function<void()>& work) {
    mivo::TfrmInitialising form(QApplication::activeWindow());
    form.SetTitle(caption);
    form.Label1->setText(QString::fromStdString(text));
    form.OnInitialise = [&work](mivo::TfrmInitialising&) { work(); };
    form.exec();
  };
  s.Hourglass = [](bool on) {
    if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
  };
  s.AskDontAsk = [](const std::string& text, bool& ticked) {
    return mivo::MessageDlgDontAsk(text, mivo::mtConfirmation, {mivo::mbYes, mivo::mbNo}, 0, ticked);
  };
  mivo::SetOptionServices(std::move(s));
  // Warrants read their records and an underlying's warrant list from the symbols store.
  mivo::TWarrantServices w;
  w.LoadWarrant = [](mivo::TWarrantBase& warrant) {
    return mivo::SymbolsDatabase && mivo::SymbolsDatabase->LoadWarrantDetails(warrant);
  };
  w.LoadWarrants = [](mivo::TWarrantList& e, mivo::TWarrantList& i, mivo::TWarrantList& s_, mivo::TWarrantList& t,
                      mivo::TWarrantList& b, const mivo::TSymbolRec& u, mivo::TDateTime after) {
    return mivo::SymbolsDatabase && mivo::SymbolsDatabase->GetWarrants(e, i, s_, t, b, u, after);
  };
  mivo::SetWarrantServices(std::move(w));
  mivo::RegisterOptionTransactions();
  // A saved default option model reaches every underlying.
  mivo::SetDefaultOptionModelHandler([] { mivo::UnderlyingAssets().ApplyDefaultModel(); });
}

// The portfolio windows reach the frame's windows and its help.
void InstallPortfolioFrameLinks() {
  static TPortfolioWindows portfolioWindows;
  mivo::SetPortfolioWindowHost(&portfolioWindows);
  mivo::TfrmAccountList::ShowHelp = mivo::ShowHelpContext;
  mivo::TfrmPortfolioCreate::ShowHelp = mivo::ShowHelpContext;
}

// The application options' "Currencies" button edits the currency table;
// "&Help" of the window and of its database dialog goes to the frame's help.
void InstallApplicationOptions() {
  mivo::ApplicationOptionsHooks().EditCurrencies = [] {
    mivo::TfrmEditCurrencies d(QApplication::activeWindow());
    return d.exec() == QDialog::Accepted;
  };
  mivo::ApplicationOptionsHooks().ShowHelp = mivo::ShowHelpContext;
}

// The option quote windows' dialogs where the fair value calculator, the
// symbol information dialog, the positions and analysis windows and the
// transaction dialog ask for them: the option model, the dividend entry, the
// chain selection, the floating tables and the graph properties.
void InstallOptionDialogs() {
  mivo::OptionValueDialogs().Model = [](mivo::TOptionModelSettings& Settings, bool TradingWarrant) {
    std::unique_ptr<mivo::TfrmOptionModel> d(TradingWarrant
                                                 ? new mivo::TfrmTradingWarrantModel(QApplication::activeWindow())
                                                 : new mivo::TfrmOptionModel(QApplication::activeWindow()));
    d->SetModelSettings(Settings);
    if (d->exec() != QDialog::Accepted) return false;
    Settings = d->ModelSettings();
    return true;
  };
  const auto dividendEntry = [](bool Add, const mivo::TSymbolRec& Security, mivo::TDateTime& ExDate, double& Amount) {
    mivo::TfrmDividendEntry d(QApplication::activeWindow());
    d.Security = Security;
    d.NewDividend = Add;
    d.SetExDate(ExDate > 0 ? ExDate : mivo::DayNumber(mivo::Today()));
    d.SetAmount(Amount);
    if (d.exec() != QDialog::Accepted) return false;
    ExDate = d.GetExDate();
    Amount = d.GetAmount();
    return true;
  };
  mivo::OptionValueDialogs().DividendEntry = dividendEntry;
  mivo::DetailedSecurityDialogs().DividendEntry = dividendEntry;
  // The positions window's "Model..." opens the option model dialog.
  mivo::PositionsWindowHooks().OptionModel = [](mivo::TOptionModelSettings& Settings, const std::string& Caption,
                                                bool& Manual) {
    mivo::TfrmOptionModel d(QApplication::activeWindow());
    d.SetModelSettings(Settings);
    d.SetSaveAsDefault(false);
    d.setWindowTitle(QString::fromStdString(Caption));
    if (d.exec() != QDialog::Accepted) return false;
    Settings = d.ModelSettings();
    Manual = Settings.ManualVolatility;
    return true;
  };
  mivo::TfrmEditTransaction::OptionSelection = mivo::RunOptionSelection;
  // The analysis window's floating tables and graph properties dialog.
  mivo::OptionAnalysisHooks().FloatingTables = [](QWidget* owner, mivo::IObserver* observer) {
    mivo::TfrmFloatingOptionTables* tables = mivo::CreateFloatingOptionTables(owner);
    if (observer) tables->Attach(observer);
    return std::unique_ptr<mivo::IFloatingOptionTables>(tables);
  };
  mivo::OptionAnalysisHooks().GraphProperties = [](QWidget* owner) { return mivo::ShowGraphProperties(owner); };
}

// The start pages' frames inside other windows: the fundamental detail
// window's overview (quote detail, key chart, headlines, articles), the
// summary page's index charts, the company profile's quote detail and splits
// calendar, the futures research window's front-month charts and the chart
// window's pre-computed-scan mode.
void InstallStartPageFrames() {
  mivo::InstallFundamentalOverviewNews();
  mivo::InstallFundamentalOverviewQuoteAndChart();
  mivo::InstallSummaryIndexCharts();
  mivo::InstallCompanyProfileFrames();
  mivo::InstallFuturesKeyChart();
  mivo::ChartWindowHooks().PrecomputedScans = [](QWidget* Parent,
                                                 std::function<void(const mivo::TSymbolRec&)> Chosen) -> QWidget* {
    auto* lists = new mivo::TFramePrecomputedResults(Parent);
    lists->setObjectName("FramePrecomputedResults1");
    lists->OnSymbolSelected = [Chosen](const mivo::TSymbolRec& Symbol, int) { Chosen(Symbol); };
    lists->LoadCurrentCatalogue();
    return lists;
  };
}

// The subsystems join the start-up's registration steps, which run them in
// their fixed order once the main frame is up; the splash's fundamentals
// steps.
void InstallStartUpSteps() {
  mivo::RegistrationSteps().ChartSeries = [] { mivo::RegisterChartSeries(); };
  // The fundamental indicators read the fundamentals database.
  mivo::RegistrationSteps().Indicators = [] {
    mivo::SetFundamentalFigures(std::make_shared<mivo::TFundamentalFiguresSource>());
    mivo::RegisterIndicators();
  };
  // Every scan criterion kind, then the stop kinds that trading systems and
  // ".stp" files name.
  mivo::RegistrationSteps().Scanners = [] {
    mivo::RegisterScannerItems();
    mivo::RegisterPriceStops();
  };
  // The Elliott-wave highlighter joins whatever the highlighter step registers.
  mivo::RegistrationSteps().Hilites = [previous = mivo::RegistrationSteps().Hilites] {
    if (previous) previous();
    mivo::RegisterElliottWaveHiLite();
  };
  mivo::RegistrationSteps().Reports = [] { mivo::RegisterReports(); };
  // The registration step that runs the drawing tools again after the brokers are up.
  mivo::NeighbourServices().InitialiseDrawingTools = [] { mivo::TApplicationInitialisation::InitialiseDrawingTools(); };
  // The fundamentals database: put in place from the seed, then brought up
  // to date by the update packs while the splash shows.
  mivo::TApplicationInitialisation::FundamentalDatabaseCheck = [] {
    mivo::TdmFundamental::EnsureDataModule();
    return mivo::TApplicationInitialisation::EnsureFundamentalDatabase();
  };
  mivo::TSplashSteps::FundamentalUpdates = [](QLabel* Status) {
    mivo::TFundamentalDataUpdater updater;
    if (Status)
      updater.StatusControl = [Status](const std::string& Caption) {
        Status->setText(QString::fromStdString(Caption));
        Status->repaint();
        QCoreApplication::processEvents();
      };
    updater.Execute();
  };
}

// The frame's commands and post-start steps that open other subsystems'
// windows: "Enter Symbol" and the pre-computed lists of the access panel, New
// Chart, split screens, and the documents named on the command line; the
// status bar's note of a missing login.
void InstallFrameCommands() {
  mivo::FrameCommandHooks().AskForSymbol = [](QWidget* Owner, mivo::TSymbolRec& Symbol) {
    mivo::TfrmSelectEditSecurity dialog(Owner);
    dialog.SetShowDataKind(false);
    if (dialog.exec() != QDialog::Accepted) return false;
    Symbol = dialog.Symbol;
    return true;
  };
  mivo::FrameCommandHooks().OpenPrecomputedList = [](const std::string& ListType) {
    mivo::OpenPrecomputedScan("", "", ListType);
  };
  mivo::FrameCommandHooks().NewChart = mivo::OpenNewChartWindow;
  mivo::FrameCommandHooks().OpenSplitScreen = mivo::OpenFrameSplitScreen;
  // Positions files, chart pages and split-screen pages named on the command line.
  mivo::PostStartHooks().OpenPositionsFile = [](const std::string& File) {
    mivo::TPortfolioInterface::Instance().OpenPositionsFile(File);
  };
  mivo::PostStartHooks().OpenChartFile = [](const std::string& File, const std::string& Name) {
    mivo::TGlobalForms::OpenChartFile(File, Name);
  };
  mivo::PostStartHooks().OpenSplitScreen = [](const std::string& Name, const std::string& File) {
    mivo::TGlobalForms::OpenSplitScreen(Name, File);
  };
  // A large temporary symbols table moves into the symbols table; false
  // (the disk-space message) when the engine could not write the rows.
  mivo::PostStartHooks().MergeTemporarySymbols = [] {
    return mivo::SymbolsDatabase && mivo::SymbolsDatabase->MergeRemoteSymbols() == 0;
  };
  // A command that needs the data service's login says so in the status bar each time.
  mivo::SetLoginNoteHandler([](const std::string& Text) {
    if (mivo::TfrmMain* frame = mivo::FrameForm()) frame->ShowStatus(0, Text);
  });
}

// The access bar draws its cells from the chart windows' image list and lists
// the fundamental indicators after the others.
void InstallAccessBar() {
  mivo::InstallAccessBarImages();
  mivo::TAccessBar::IsFundamentalIndicator = [](const std::string& Name) {
    const mivo::TSeriesAgentList& list = mivo::WindowIndicators();
    return dynamic_cast<const mivo::TFundamentalIndicatorAgent*>(list.Agent(list.IndexOfExact(Name))) != nullptr;
  };
}

// The community ratings in the chart windows, the frame's windows told of a
// rating, and the start-up wizard asking for a handle.
void InstallCommunityLinks() {
  mivo::ChartActionHooks().RateSymbol = [](const mivo::TSymbolRec& Record) {
    mivo::RateSymbol(Record, QApplication::activeWindow());
  };
  mivo::ChartActionHooks().RatingName = [](const mivo::TSymbolRec& Record) {
    using mivo::TMivoCommunity;
    return TMivoCommunity::RatingBandName(TMivoCommunity::GetRatingBand(Record.Symbol, Record.Exchange, Record.Occurrence));
  };
  mivo::CommunityHooks().NotifyWindows = [](std::int32_t Code, const std::string& Text) {
    if (mivo::TfrmMain* frame = mivo::FrameForm()) frame->NotifyWindows(Code, Text);
  };
  // Rating without a handle asks for one, as the start does once it is over.
  mivo::CommunityHooks().ShowStartUpWizard = [] { ShowCommunityHandleWizard(mivo::MainForm()); };
  mivo::PostStartHooks().CommunityHandleWizard = [](mivo::TfrmMain& Frame) { ShowCommunityHandleWizard(&Frame); };
}

// What the providers' replies and the distribution hand over: fundamentals
// scripts and street events go through the update queue, made with the first
// reply; downloaded fundamental files are written by the same writers; stock
// splits go to the splits calendar's month cache.
void InstallFundamentalsHandOver() {
  mivo::FundamentalsHandOver().Script = [](const mivo::TSymbolRec& Symbol, const std::string& Script,
                                           std::int32_t CallType, std::int32_t StartDate) {
    mivo::TSQLiteThreadProcessor::Create().EnqueueScript(Symbol, Script, CallType, StartDate);
  };
  mivo::FundamentalsHandOver().StreetEvents = [](const mivo::TSymbolRec& Symbol,
                                                 const mivo::TStreetEventDataRec& Events) {
    mivo::TSQLiteThreadProcessor::Create().EnqueueStreetEvents(Symbol, Events);
  };
  mivo::FundamentalsHandOver().StockSplits = [](const mivo::TStockSplitsDataArray& Splits) {
    mivo::TStockSpiltsData::Instance().StoreMonth(Splits);
  };
  mivo::InstallFundamentalDistributionServices();
  mivo::InstallFundamentalValueStore();
  // The queue waits while a distribution run writes the same tables.
  mivo::DistributionHooks().PauseFundamentalsQueue = [](bool Paused) {
    if (auto* queue = mivo::TSQLiteThreadProcessor::Instance()) queue->SetPaused(Paused);
  };
}

// What the downloads ask of the symbols database and the symbol tree: a
// futures root's contracts, the cross rates, and a new tree after a received
// classification, futures-root or master-symbol file or a new tree display.
void InstallDownloadLinks() {
  {
    mivo::TDistributionServices services = mivo::DistributionServices();
    services.ClearSymbolTreeCache = [] { mivo::TSymbolTreeFunctions::ClearSymbolTreeCache(); };
    mivo::SetDistributionServices(std::move(services));
  }
  // A futures root is downloaded from the latest local price of its contracts.
  mivo::SymbolDownloaderServices().FuturesOfRoot = [](const mivo::TSymbolRec& Root) {
    std::vector<mivo::TSymbolRec> futures;
    for (const auto& [contract, expiry] : FuturesOfRoot(Root)) futures.push_back(contract);
    return futures;
  };
  mivo::DownloadServices().CrossRates = [] { return std::make_unique<TCrossRatesUpdate>(); };
  mivo::NeighbourServices().ClearSymbolTreeCache = [] { mivo::TSymbolTreeFunctions::ClearSymbolTreeCache(); };
}
}  // namespace

namespace mivo {

// Everything the program connects before its start-up runs: the windows each command opens, the services and hooks
// of the models, the registration steps, the remote-data router. Tests start from here as the program does.
void InstallProgram() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // The stores behind the models' class references and the quotes' services, before anything reads them.
  InstallDatabases();
  InstallOptionsStore();
  InstallPortfolioStore();
  InstallSecurityServices();
  // What the option models ask of the symbols store and the frame, before any window.
  InstallOptionServices();
  // Each subsystem's own windows and services.
  InstallPortfolioWindows();
  // The warrant chain, the fair value and the warrant calculators.
  RegisterWarrantWindows();
  InstallOptionQuoteWindows();
  InstallOptionAnalysisWindows();
  // The broker manager loads the program folder's broker plug-ins (before
  // the chart services, which wrap the managers it makes).
  broking::InstallBrokerIntegration();
  InstallChartWindows();
  InstallElliottWaveWindows();
  InstallReportWindows();
  InstallResearchWindows();
  InstallFundamentalWindows();
  // The price-data editor and the data wizards.
  RegisterDataWindows();
  InstallStartPageWindows();
  InstallWatchListWindows();
  InstallScannerWindows();
  // The system builder and the system stop window.
  RegisterSystemBuilderWindows();
  // The start-up and symbol wizards, the data provider window.
  InstallSetupWindows();
  // Tools > Backup/Restore Wizard and what a restore refreshes.
  InstallBackupRestoreWizard();
  InstallOnlineServices();
  // What one subsystem's windows ask of another's, and of the frame.
  InstallPortfolioFrameLinks();
  InstallApplicationOptions();
  InstallOptionDialogs();
  InstallChartServices();
  InstallStartPageFrames();
  InstallStartUpSteps();
  InstallFrameCommands();
  InstallAccessBar();
  InstallCommunityLinks();
  InstallFundamentalsHandOver();
  InstallDownloadLinks();
  // The remote-data router loads the data-provider plug-ins when the frame first uses it.
  InstallRemoteDataUnit(MakeProgramRemoteDataHost);
}

}  // namespace mivo
