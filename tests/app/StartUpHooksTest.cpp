// After the program's installation and start-up, run as app/main.cpp runs
// them, every hook, service and installer the program declares is
// connected: a hook left empty is either named below with the reason it may
// stay so, or a feature the user never meets. The declarations are read from
// the headers, so a new hook joins the check without anyone listing it.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "broking/forms/BrokerIntegrationManager.h"
#include "shell/forms/MainForm.h"
#include "chart/MIVOCharter.h"
#include "chartwindows/forms/ChartWindowForm.h"
#include "chartwindows/forms/NavigationFrame.h"
#include "chartwindows/forms/SplitScreenCommands.h"
#include "chartwindows/forms/SymbolLookupFrame.h"
#include "core/QuoteDataUnit.h"
#include "database/MainDataModule.h"
#include "database/PriceDataLink.h"
#include "fundamentals/FundamentalDataClassUnit.h"
#include "fundamentals/FundamentalDatabase.h"
#include "fundamentals/SQLiteDataProvider.h"
#include "fundamentals/forms/formSorvaneDetailUnit.h"
#include "fundamentals/forms/frmFundamentalDetailUnit.h"
#include "online/MivoCommunity.h"
#include "online/SymbolDownloader.h"
#include "online/distribution/DistributionController.h"
#include "online/distribution/MetaFileProcessor.h"
#include "online/forms/AsciiExportSpecificationForms.h"
#include "online/forms/DistributionForm.h"
#include "online/forms/DownloadingForm.h"
#include "optionanalysis/OptionPositions.h"
#include "optionanalysis/forms/OptionAnalysisWindow.h"
#include "optionanalysis/forms/PositionsForm.h"
#include "optionquotes/forms/DividendEntryForm.h"
#include "optionquotes/forms/GraphPropertiesForm.h"
#include "optionquotes/forms/ManualVolatilityForm.h"
#include "optionquotes/forms/OptionDetailForm.h"
#include "optionquotes/forms/OptionFiltersForm.h"
#include "optionquotes/forms/OptionModelForm.h"
#include "optionquotes/forms/OptionQuotesWindow.h"
#include "optionquotes/forms/OptionSelectionForm.h"
#include "optionquotes/forms/VolatilityForm.h"
#include "optionquotes/forms/VolatilitySkewForm.h"
#include "options/UnderlyingAssets.h"
#include "options/Warrants.h"
#include "options/forms/OptionValueForm.h"
#include "portfolio/forms/AccountListForm.h"
#include "portfolio/forms/DetailedSecurityForm.h"
#include "portfolio/forms/EditTransactionForm.h"
#include "reports/AlertProcessor.h"
#include "reports/PortfolioReports.h"
#include "reports/forms/AlertsForm.h"
#include "reports/forms/TradingPlanReports.h"
#include "research/forms/GannEmblemForecaster.h"
#include "scanner/ScannerInitialisationUnit.h"
#include "scanner/forms/PrecomputedScansWindow.h"
#include "settings/NeighbourServices.h"
#include "setup/BackupRestoreProcessor.h"
#include "setup/forms/ApplicationOptionsForm.h"
#include "setup/forms/MaintainSymbolsWizardForm.h"
#include "shell/SecurityServices.h"
#include "shell/forms/AccessBar.h"
#include "shell/forms/ApplicationInitialisation.h"
#include "shell/kit/forms/DataWindowForm.h"
#include "shell/kit/forms/GlobalForms.h"
#include "shell/forms/MainCommands.h"
#include "shell/forms/PostStartRoutine.h"
#include "shell/forms/ProgramMain.h"
#include "shell/forms/RemoteDataHost.h"
#include "shell/forms/SplashForm.h"
#include "startpage/ArticlesClasses.h"
#include "startpage/forms/FrameKeyChart.h"
#include "startpage/forms/FramePrecomputedResults.h"
#include "tests/app/ProgramStartFixture.h"
#include "tests/support/WhenModal.h"
#include "watchlists/WatchListUnit.h"

namespace mivo::test {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// What the headers declare

// Comments and string contents blanked, so that braces and names in them
// are not read as code.
std::string StripComments(const std::string& t) {
  std::string out;
  out.reserve(t.size());
  for (std::size_t i = 0; i < t.size();) {
    if (t.compare(i, 2, "//") == 0) {
      while (i < t.size() && t[i] != '\n') ++i;
    } else if (t.compare(i, 2, "/*") == 0) {
      const std::size_t end = t.find("*/", i + 2);
      i = end == std::string::npos ? t.size() : end + 2;
      out += ' ';
    } else if (t[i] == '"' || t[i] == '\'') {
      const char q = t[i++];
      while (i < t.size() && t[i] != q) i += t[i] == '\\' ? 2 : 1;
      ++i;
      out += "\"\"";
    } else {
      out += t[i++];
    }
  }
  return out;
}

// The index of the bracket closing the one at `open`.
std::size_t Closing(const std::string& t, std::size_t open, char o, char c) {
  int depth = 0;
  for (std::size_t i = open; i < t.size(); ++i) {
    if (t[i] == o) ++depth;
    if (t[i] == c && --depth == 0) return i;
  }
  return t.size() - 1;
}

// The text with everything inside nested braces blanked (a closing brace
// becomes ';', so that a member function's body ends a declaration).
std::string TopLevel(const std::string& body) {
  std::string flat(body.size(), ' ');
  int depth = 0;
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '{') {
      ++depth;
    } else if (body[i] == '}') {
      --depth;
      flat[i] = ';';
    } else if (depth == 0) {
      flat[i] = body[i];
    }
  }
  return flat;
}

struct TDeclaredHook {
  std::string Name;  // "TPostStartHooks::MergeTemporarySymbols", "TerminateProcessHook"
  std::string File;
};

struct TDeclarations {
  std::vector<TDeclaredHook> Hooks;
  std::vector<TDeclaredHook> Events;    // of every chart control
  std::vector<std::string> Installers;  // void InstallX();
};

// The classes of the running objects whose members the program fills from
// outside (the probes reach each through the program's one instance): the
// broker host, the main frame and what the remote-data router was given.
const std::set<std::string>& ObjectClasses() {
  static const std::set<std::string> classes = {"TBrokerHostServices", "TfrmMain", "TRemoteDataHost"};
  return classes;
}

// Members whose type is a std::function, a std::shared_ptr or an alias of a
// std::function, declared where the program fills them from outside: the
// members of a table the header gives an accessor for (`T& Name();`), the
// members of the running objects above, the static members of a class, the
// inline and extern variables. The plug-ins are libraries of their own,
// which fill their tables when they are loaded.
TDeclarations ReadDeclarations(const fs::path& Root) {
  std::vector<std::pair<std::string, std::string>> headers;  // relative path, stripped text
  for (auto it = fs::recursive_directory_iterator(Root); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path rel = fs::relative(it->path(), Root);
    const std::string top = rel.begin()->string();
    if (it->is_directory() && (top == "tests" || top == "bench" || top == "plugins" || top.rfind("build", 0) == 0 ||
                               top[0] == '.')) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && it->path().extension() == ".h")
      headers.emplace_back(rel.string(), StripComments(ReadFileBytes(it->path())));
  }
  std::string aliases = "std::function\\s*<|std::shared_ptr\\s*<";
  const std::regex aliasRe(R"(\busing\s+(\w+)\s*=\s*std::function\s*<)");
  for (const auto& [file, text] : headers)
    for (std::sregex_iterator m(text.begin(), text.end(), aliasRe), end; m != end; ++m)
      aliases += "|\\b" + (*m)[1].str() + "\\b";
  const std::regex declRe("(^|[;:{}])\\s*((?:static\\s+|inline\\s+|extern\\s+)*)(" + aliases + ")");
  const std::regex namesRe(R"(^\s*(&)?\s*(\w+(?:\s*,\s*\w+)*)\s*(\(\s*\))?\s*(=[^;]*)?;)");
  const std::regex classRe(R"(\b(struct|class)\s+(T\w+)\s*(?:final\s*)?(?::[^{;]*)?\{)");
  const std::regex accessorRe(R"((?:static\s+)?(?:const\s+)?(T\w+)\s*&\s*\w+\s*\(\s*\)\s*;)");
  const std::regex accessRe(R"(\b(public|private|protected)\s*:)");
  const std::regex installerRe(R"(\bvoid\s+(Install\w+)\s*\(\s*\)\s*;)");

  // Each declaration in a flattened text: its static/inline words, its names.
  auto declarations = [&](const std::string& flat, const std::function<void(const std::string&, std::string)>& take,
                          std::size_t& at) {
    for (std::sregex_iterator m(flat.begin(), flat.end(), declRe), end; m != end; ++m) {
      std::size_t after = static_cast<std::size_t>(m->position(3) + m->length(3));
      if (flat[after - 1] == '<') after = Closing(flat, after - 1, '<', '>') + 1;
      std::smatch n;
      const std::string rest = flat.substr(after, 400);
      if (!std::regex_search(rest, n, namesRe)) continue;
      const bool reference = n[1].matched, function = n[3].matched;
      if (function != reference) continue;  // a function giving a value, or a reference member
      std::stringstream names(n[2].str());
      for (std::string name; std::getline(names, name, ',');) {
        name.erase(std::remove_if(name.begin(), name.end(), ::isspace), name.end());
        at = static_cast<std::size_t>(m->position(0));
        take((*m)[2].str(), name);
      }
    }
  };

  TDeclarations out;
  // Plain variables, not structured bindings: the lambdas below capture them.
  for (const auto& header : headers) {
    const auto& file = header.first;
    const auto& text = header.second;
    std::set<std::string> tables;
    for (std::sregex_iterator m(text.begin(), text.end(), accessorRe), end; m != end; ++m) tables.insert((*m)[1]);
    for (std::sregex_iterator m(text.begin(), text.end(), installerRe), end; m != end; ++m)
      out.Installers.push_back((*m)[1]);
    std::string outside = text;
    for (std::sregex_iterator m(text.begin(), text.end(), classRe), end; m != end; ++m) {
      const std::size_t open = static_cast<std::size_t>(m->position(0) + m->length(0) - 1);
      const std::size_t close = Closing(text, open, '{', '}');
      const std::string cls = (*m)[2];
      const std::string flat = TopLevel(text.substr(open + 1, close - open - 1));
      std::vector<std::pair<std::size_t, bool>> access{{0, (*m)[1] == "struct"}};
      for (std::sregex_iterator a(flat.begin(), flat.end(), accessRe), e; a != e; ++a)
        access.emplace_back(static_cast<std::size_t>(a->position(0)), (*a)[1] == "public");
      std::size_t at = 0;
      declarations(
          flat,
          [&](const std::string& words, const std::string& name) {
            bool isPublic = access[0].second;
            for (const auto& [from, pub] : access)
              if (from <= at) isPublic = pub;
            const bool isStatic = words.find("static") != std::string::npos;
            if (isPublic && (isStatic || tables.count(cls) || ObjectClasses().count(cls)))
              out.Hooks.push_back({cls + "::" + name, file});
            // The chart control's events, which each chart window sets on its charts.
            if (isPublic && !isStatic && cls == "TCharter") out.Events.push_back({cls + "::" + name, file});
          },
          at);
      std::fill(outside.begin() + static_cast<long>(open), outside.begin() + static_cast<long>(close) + 1, ' ');
    }
    std::size_t at = 0;
    declarations(
        outside,
        [&](const std::string& words, const std::string& name) {
          // Only the variables: a parameter or a local has no inline or extern.
          if (words.find("inline") != std::string::npos || words.find("extern") != std::string::npos)
            out.Hooks.push_back({name, file});
        },
        at);
  }
  return out;
}

// ---------------------------------------------------------------------------
// What the running program has set

struct TProbe {
  const char* Name;
  std::function<bool()> IsSet;
};

#define TABLE(Accessor, Type, Member) {#Type "::" #Member, [] { return static_cast<bool>(Accessor().Member); }}
#define STATIC(Type, Member) {#Type "::" #Member, [] { return static_cast<bool>(Type::Member); }}
#define STATIC_REF(Type, Member) {#Type "::" #Member, [] { return static_cast<bool>(Type::Member()); }}
#define GLOBAL(Name) {#Name, [] { return static_cast<bool>(Name); }}
#define MEMBER(Object, Type, Member) \
  {#Type "::" #Member, [] { return Object() && static_cast<bool>(Object()->Member); }}

// The running objects of ObjectClasses().
broking::TBrokerHostServices* BrokerHost() {
  auto* manager = broking::BrokingManager();
  return manager ? &manager->Host() : nullptr;
}
const TRemoteDataHost* RouterHost() {
  auto* router = dynamic_cast<TRemoteDataUnit*>(RemoteData());
  return router ? &router->Host() : nullptr;
}
#define ROUTER(Member) MEMBER(RouterHost, TRemoteDataHost, Member)
#define FRAME(Member) {"TfrmMain::" #Member, [] { return FrameForm() && static_cast<bool>(FrameForm()->Member); }}
#define EVENT(Member) {"TCharter::" #Member, [](const TCharter& c) { return static_cast<bool>(c.Member); }}

const std::vector<TProbe>& Probes() {
  static const std::vector<TProbe> probes = {
#include "tests/app/StartUpHookProbes.inc"
  };
  return probes;
}

struct TEventProbe {
  const char* Name;
  std::function<bool(const TCharter&)> IsSet;
};

const std::vector<TEventProbe>& EventProbes() {
  static const std::vector<TEventProbe> probes = {
#include "tests/app/StartUpChartEventProbes.inc"
  };
  return probes;
}

// Hooks that stay empty in the running program, and why.
const std::map<std::string, std::string>& LeftEmptyOnPurpose() {
  static const std::map<std::string, std::string> table = {
#include "tests/app/StartUpHooksLeftEmpty.inc"
  };
  return table;
}

// The program's own sources: every .cpp outside the tests, the benchmarks and
// the plug-ins, comments stripped.
std::string ProgramSources(const fs::path& Root) {
  std::string all;
  for (auto it = fs::recursive_directory_iterator(Root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string top = fs::relative(it->path(), Root).begin()->string();
    if (it->is_directory() && (top == "tests" || top == "bench" || top.rfind("build", 0) == 0 || top[0] == '.')) {
      it.disable_recursion_pending();
      continue;
    }
    const std::string ext = it->path().extension().string();
    if (it->is_regular_file() && (ext == ".cpp" || ext == ".h")) all += StripComments(ReadFileBytes(it->path())) + "\n";
  }
  return all;
}

TEST(StartUpHooks, EveryDeclaredHookIsProbedAndEveryProbeIsDeclared) {
  const TDeclarations declared = ReadDeclarations(SourceDir());
  ASSERT_GT(declared.Hooks.size(), 100u) << "the headers were not read from " << SourceDir();
  std::set<std::string> probed;
  for (const TProbe& p : Probes()) probed.insert(p.Name);
  for (const TEventProbe& p : EventProbes()) probed.insert(p.Name);
  std::set<std::string> names;
  std::vector<TDeclaredHook> all = declared.Hooks;
  all.insert(all.end(), declared.Events.begin(), declared.Events.end());
  for (const TDeclaredHook& h : all) {
    names.insert(h.Name);
    EXPECT_TRUE(probed.count(h.Name)) << h.Name << " (" << h.File
                                      << ") is declared but not checked: add it to the probes (StartUp*Probes.inc)";
  }
  for (const std::string& p : probed) EXPECT_TRUE(names.count(p)) << p << " is checked but no longer declared";
  for (const auto& [name, reason] : LeftEmptyOnPurpose())
    EXPECT_TRUE(probed.count(name)) << name << " is no hook the program has";
}

TEST(StartUpHooks, EveryInstallerIsCalledByTheProgram) {
  const std::string sources = ProgramSources(SourceDir());
  // How often each name is followed by "(", and how often it is defined.
  std::map<std::string, int> uses, definitions;
  const std::regex use(R"((\w+)\s*\()"), definition(R"(\bvoid\s+(?:\w+::)?(Install\w+)\s*\()");
  for (std::sregex_iterator m(sources.begin(), sources.end(), use), end; m != end; ++m) ++uses[(*m)[1]];
  for (std::sregex_iterator m(sources.begin(), sources.end(), definition), end; m != end; ++m) ++definitions[(*m)[1]];
  std::set<std::string> installers;
  for (const std::string& i : ReadDeclarations(SourceDir()).Installers) installers.insert(i);
  ASSERT_FALSE(installers.empty());
  for (const std::string& name : installers)
    EXPECT_GT(uses[name], definitions[name]) << name << " is declared but nothing in the program calls it";
}

class StartUpHooksTest : public ProgramStartFixture {};

TEST_F(StartUpHooksTest, AfterTheStartUpOnlyTheNamedHooksAreEmpty) {
  StartProgram();
  ASSERT_TRUE(frame->isEnabled()) << (messages.empty() ? "" : messages.back());
  ASSERT_FALSE(frame->Starting);
  // The router is no declared hook: the frame's one must be the program's, not the neutral one.
  EXPECT_NE(dynamic_cast<TRemoteDataUnit*>(RemoteData()), nullptr)
      << "the remote-data router is not installed: InstallProgram() installs it";

  // A chart as the user opens one: File > New Chart on the default database's security.
  OnNextModal([](QDialog* d) {
    d->findChild<QLineEdit*>("edSymbol")->setText("BHP");
    auto* exchanges = d->findChild<QComboBox*>("cbxExchange");
    exchanges->setCurrentIndex(exchanges->findText("ASX"));
    d->findChild<QPushButton*>("btnOK")->click();
    if (d->isVisible()) d->reject();
  });
  const std::size_t before = frame->OpenWindows.size();
  frame->Commands()->Execute("actChartNew");
  QApplication::processEvents();
  ASSERT_EQ(frame->OpenWindows.size(), before + 1) << (messages.empty() ? "" : messages.back());
  auto* chart = dynamic_cast<TfrmChart*>(frame->OpenWindows.back()->Form);
  ASSERT_NE(chart, nullptr);

  std::vector<std::pair<std::string, bool>> states;
  for (const TProbe& p : Probes()) states.emplace_back(p.Name, p.IsSet());
  for (const TEventProbe& p : EventProbes()) states.emplace_back(p.Name, p.IsSet(chart->Chart()));

  std::vector<std::string> unexpected, stale;
  std::ostringstream list;
  for (const auto& [name, set] : states) {
    const TProbe p{name.c_str(), nullptr};
    const bool allowed = LeftEmptyOnPurpose().count(p.Name);
    if (!set) list << p.Name << (allowed ? "  (left empty on purpose)" : "") << "\n";
    if (!set && !allowed) unexpected.push_back(p.Name);
    if (set && allowed) stale.push_back(p.Name);
  }
  std::cout << "Hooks empty after the start-up:\n" << list.str();
  for (const std::string& name : unexpected)
    ADD_FAILURE() << name << " is empty in the running program: connect it in InstallProgram() or name it with its "
                  << "reason in StartUpHooksLeftEmpty.inc";
  for (const std::string& name : stale)
    ADD_FAILURE() << name << " is set now: take it out of StartUpHooksLeftEmpty.inc";
}

}  // namespace
}  // namespace mivo::test
