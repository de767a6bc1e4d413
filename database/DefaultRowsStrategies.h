#pragma once
// The option strategy templates, the leg library and the lines that build the
// templates from legs, as the three strategy tables of the main database
// start with them when they are empty. Each row holds its values in the order
// of its writer's column list.
#include <optional>
#include <span>
#include <string_view>

namespace mivo {

// Columns "ID,Strat_Type,Desc,Desc1,Desc2,Risk,MktBias,TimeEfefct,Volitility,
// Entry_Pnt,Margins,Max_Profit,Max_Loss,Break_Evn,UserDef,Group_ID,
// Price_Type,OST". UserDef is null in every default row; Ost is stored as
// "Y" (true) or "N".
struct TOptStratDefaultRow {
  int Id;
  int StratType;
  std::string_view Desc;
  std::string_view Desc1;
  std::string_view Desc2;
  std::string_view Risk;
  std::string_view MktBias;
  std::string_view TimeEfefct;
  std::string_view Volitility;
  std::string_view EntryPnt;
  std::string_view Margins;
  std::string_view MaxProfit;
  std::string_view MaxLoss;
  std::string_view BreakEvn;
  std::optional<bool> UserDef;
  int GroupId;
  std::string_view PriceType;
  bool Ost;
};

// Columns "ID,Trans_Typ,Opt_Type,Quantity,Date_Type,Sym_Desc,UserDef".
// TransTyp 1 bought, 2 sold; OptType 0 underlying, 90 call, 91 put;
// DateType 1 common, 2 near, 3 far expiry.
struct TStratLegDefaultRow {
  int Id;
  int TransTyp;
  int OptType;
  int Quantity;
  int DateType;
  std::string_view SymDesc;
  bool UserDef;
};

// Columns "StratID,LineID,LegID,Order,Natural,UserDef,Money_Type".
struct TStratLineDefaultRow {
  int StratId;
  int LineId;
  int LegId;
  int Order;
  bool Natural;
  bool UserDef;
  std::string_view MoneyType;
};

// Each list is in the order in which its rows are appended.
std::span<const TOptStratDefaultRow> DefaultOptStratRows();
std::span<const TStratLegDefaultRow> DefaultStratLegRows();
std::span<const TStratLineDefaultRow> DefaultStratLineRows();

// Hands these rows to the tables' writers; the writers' registry calls it
// on its first read (database/MivoDefaultRows.h).
void RegisterStrategyDefaultRows();

}  // namespace mivo
