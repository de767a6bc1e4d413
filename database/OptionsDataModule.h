#pragma once
// The options data module: the table components of the option-strategy
// templates (strategies, lines, legs), the rule and trade-settings tables and
// the manual volatilities, all files of the main database folder opened
// through the main data module's engine database.
//
// Main thread only. No table opens at creation; tables stay open once opened
// and close with the main data module's engine database, so the main data
// module must outlive this one (a module that made the main data module
// itself keeps it until its own end).
#include <filesystem>
#include <memory>

#include "database/MainDataModule.h"

namespace mivo {

class TdmOptions {
public:
  // Points the main data module at program folder + "DB/", making it when
  // there is none yet.
  explicit TdmOptions(const std::filesystem::path& programFolder = MainProgramFolder());
  // The same with the given database folder.
  static std::unique_ptr<TdmOptions> CreateAt(const std::filesystem::path& folder,
                                              const std::filesystem::path& programFolder = MainProgramFolder());
  ~TdmOptions();
  TdmOptions(const TdmOptions&) = delete;
  TdmOptions& operator=(const TdmOptions&) = delete;

private:
  TdmOptions(const std::filesystem::path& programFolder, const std::filesystem::path& folder);
  TCBDatabase& Prepare(const std::filesystem::path& programFolder, const std::filesystem::path& folder);
  std::unique_ptr<TdmMain> ownedMain_;
  TCBDatabase& db_;

public:
  // New strategies are numbered from "OPT_STRAT" when posted with ID -1.
  TCBTable cbtblOptionStrat{db_, "cbtblOptionStrat", "OPTSTRAT", true};
  TCBTable cbtblStratLeg{db_, "cbtblStratLeg", "STRATLEG", true};
  // New lines are numbered from "STRAT_LINE" when posted with LINEID -1, and
  // become user-defined.
  TCBTable cbtblStratLine{db_, "cbtblStratLine", "STRATLNE", true};
  TCBTable cbtblStratRule{db_, "cbtblStratRule", "STRATRUL", true};
  TCBTable cbtblTradeSettings{db_, "cbtblTradeSettings", "TRADESET", true};
  TCBTable cbtblVolatility{db_, "cbtblVolatility", "VOLTY", true};
};

// The one options data module; set by the first made, cleared at its end.
extern TdmOptions* dmOptions;

}  // namespace mivo
