#include "platform/dbase/DbfTable.h"

namespace mivo::platform {

namespace {
[[noreturn]] void NotYet() { throw EDbfError("The dBASE engine is not built yet"); }
}  // namespace

struct TDbfTable::TImpl {};

const std::string& TDbfField::Name() const { NotYet(); }
char TDbfField::Type() const { NotYet(); }
int TDbfField::Width() const { NotYet(); }
int TDbfField::Decimals() const { NotYet(); }
std::string TDbfField::AsString() const { NotYet(); }
int TDbfField::AsInteger() const { NotYet(); }
std::int64_t TDbfField::AsLargeInt() const { NotYet(); }
double TDbfField::AsFloat() const { NotYet(); }
TDateTime TDbfField::AsDateTime() const { NotYet(); }
bool TDbfField::AsBoolean() const { NotYet(); }
bool TDbfField::IsBlank() const { NotYet(); }
void TDbfField::SetAsString(const std::string&) { NotYet(); }
void TDbfField::SetAsInteger(std::int64_t) { NotYet(); }
void TDbfField::SetAsFloat(double) { NotYet(); }
void TDbfField::SetAsDateTime(TDateTime) { NotYet(); }
void TDbfField::SetAsBoolean(bool) { NotYet(); }
void TDbfField::Clear() { NotYet(); }

TDbfTable::TDbfTable() = default;
TDbfTable::~TDbfTable() = default;
void TDbfTable::Create(const std::filesystem::path&, const std::string&,
                       const std::vector<TDbfFieldDef>&, const std::vector<TDbfTagDef>&, bool) {
  NotYet();
}
bool TDbfTable::Exists(const std::filesystem::path&, const std::string&) { NotYet(); }
void TDbfTable::Drop(const std::filesystem::path&, const std::string&) { NotYet(); }
void TDbfTable::Rename(const std::filesystem::path&, const std::string&, const std::string&) { NotYet(); }
void TDbfTable::Open(const std::filesystem::path&, const std::string&, const TDbfOpenOptions&) { NotYet(); }
void TDbfTable::Open(const std::filesystem::path&, const std::string&, TDbfOpenMode) { NotYet(); }
void TDbfTable::Close() {}
bool TDbfTable::Active() const { return false; }
const std::string& TDbfTable::TableName() const { NotYet(); }
std::filesystem::path TDbfTable::FileName() const { NotYet(); }
TDbfOpenMode TDbfTable::Mode() const { NotYet(); }
bool TDbfTable::ReadOnly() const { NotYet(); }
const std::vector<TDbfFieldDef>& TDbfTable::Fields() const { NotYet(); }
int TDbfTable::FieldCount() const { NotYet(); }
int TDbfTable::FieldIndex(const std::string&) const { NotYet(); }
bool TDbfTable::HasField(const std::string&) const { NotYet(); }
TDbfField TDbfTable::FieldByName(const std::string&) { NotYet(); }
TDbfField TDbfTable::Field(int) { NotYet(); }
std::vector<TDbfTagDef> TDbfTable::Tags() const { NotYet(); }
bool TDbfTable::HasTag(const std::string&) const { NotYet(); }
void TDbfTable::SetTag(const std::string&) { NotYet(); }
std::string TDbfTable::Tag() const { NotYet(); }
void TDbfTable::First() { NotYet(); }
void TDbfTable::Last() { NotYet(); }
void TDbfTable::Next() { NotYet(); }
void TDbfTable::Prior() { NotYet(); }
bool TDbfTable::Eof() const { NotYet(); }
bool TDbfTable::Bof() const { NotYet(); }
bool TDbfTable::Seek(const std::string&) { NotYet(); }
bool TDbfTable::SeekNumber(double) { NotYet(); }
bool TDbfTable::SeekDate(TDateTime) { NotYet(); }
bool TDbfTable::Go(std::uint32_t) { NotYet(); }
std::uint32_t TDbfTable::RecNo() const { NotYet(); }
std::uint32_t TDbfTable::RecordCount() const { NotYet(); }
void TDbfTable::SetShowDeleted(bool) { NotYet(); }
bool TDbfTable::ShowDeleted() const { NotYet(); }
bool TDbfTable::Deleted() const { NotYet(); }
void TDbfTable::SetFilter(const std::string&) { NotYet(); }
const std::string& TDbfTable::Filter() const { NotYet(); }
void TDbfTable::SetFiltered(bool) { NotYet(); }
bool TDbfTable::Filtered() const { NotYet(); }
TDbfState TDbfTable::State() const { return dbsInactive; }
void TDbfTable::Append() { NotYet(); }
void TDbfTable::Edit() { NotYet(); }
void TDbfTable::Post() { NotYet(); }
void TDbfTable::Cancel() { NotYet(); }
void TDbfTable::Delete() { NotYet(); }
void TDbfTable::Recall() { NotYet(); }
void TDbfTable::SetAfterAppend(THook) { NotYet(); }
void TDbfTable::SetBeforePost(THook) { NotYet(); }
void TDbfTable::SetAfterPost(THook) { NotYet(); }
bool TDbfTable::LockRecord() { NotYet(); }
void TDbfTable::UnlockRecord() { NotYet(); }
bool TDbfTable::LockTable() { NotYet(); }
void TDbfTable::UnlockTable() { NotYet(); }
void TDbfTable::SetLockAttempts(int, int) { NotYet(); }
void TDbfTable::BeginUpdate() { NotYet(); }
void TDbfTable::EndUpdate() { NotYet(); }
void TDbfTable::Flush() { NotYet(); }
void TDbfTable::Reindex() { NotYet(); }
void TDbfTable::Pack() { NotYet(); }
void TDbfTable::Zap(std::uint32_t, std::uint32_t) { NotYet(); }

std::string QuoteExprText(const std::string&) { NotYet(); }
std::string DtosText(TDateTime) { NotYet(); }

}  // namespace mivo::platform
