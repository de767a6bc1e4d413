#pragma once
// The rows that five lookup tables of the main database start with when they
// are empty: servers, instrument kinds, their price fields, portfolio types
// and fundamental data types. Each row holds its values in the order of its
// writer's column list; texts are UTF-8 (the tables hold them in
// Windows-1252).
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mivo {

// The maker's hosts and support address are settings; these are the values
// a new installation starts with.
struct TServerHostSettings {
  std::string WebServer = "www.mivo.com";
  std::string DemandServer = "demand.mivo.com";
  std::string MailServer = "mail.mivo.com";
  std::string SupportAddress = "support@mivo.com";
};

// Columns "Order,Address,Desc,Mail,Support".
struct TServerDefaultRow {
  int Order;
  std::string Address;
  std::string Desc;
  std::string Mail;
  std::string Support;
};

// Columns "Instrument,Plural,AlphaFmt,ClassFmt,ImageIdx".
struct TInstDefaultRow {
  std::string_view Instrument;
  std::string_view Plural;
  std::string_view AlphaFmt;
  std::string_view ClassFmt;
  int ImageIdx;
};

// Columns "Instrument,Field,DataType,Visible".
struct TInstFldDefaultRow {
  std::string_view Instrument;
  std::string_view Field;
  int DataType;
  bool Visible;
};

// Column "Port_Type".
struct TPortTypeDefaultRow {
  std::string_view PortType;
};

// Columns "TYPE_ID,TYPE_NAME,TYPE_DESC,TYPE_FMT,CATEGORY,FULL_DESC,STORED_IN".
// FULL_DESC holds the whole text; the column keeps what fits its width.
struct TFundTypeDefaultRow {
  int TypeId;
  std::string_view TypeName;
  std::string_view TypeDesc;
  std::string_view TypeFmt;
  std::string_view Category;
  std::string_view FullDesc;
  std::string_view StoredIn;
};

// Each list is in the order in which its rows are appended.
std::vector<TServerDefaultRow> DefaultServerRows(const TServerHostSettings& hosts = {});
std::span<const TInstDefaultRow> DefaultInstRows();
std::span<const TInstFldDefaultRow> DefaultInstFldRows();
std::span<const TPortTypeDefaultRow> DefaultPortTypeRows();
std::span<const TFundTypeDefaultRow> DefaultFundTypeRows();

// Hands these rows to the tables' writers; the writers' registry calls it
// on its first read (database/MivoDefaultRows.h).
void RegisterMainDefaultRows();

}  // namespace mivo
