#pragma once
// The catalogue of the user's documents: the table of document kinds, what a
// document says about itself (its "FileDesc" object), the documents of one
// kind with their groups (one group per folder below the kind's folder), and
// the seven catalogue kinds the main database hands out.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/DateTime.h"
#include "database/MainDatabaseUnit.h"

namespace mivo {

class TObjectFilerObject;

// One document kind. Folder is relative to the program's folder and ends in
// the platform separator (empty for a kind without a folder).
struct TFileStruct {
  std::string Name;  // also the object filer's file type of such documents
  std::string Folder;
  std::string Extension;  // with its dot
  std::string Filter;
};
inline constexpr int kFileStructCount = 16;
const std::array<TFileStruct, kFileStructCount>& FileStructs();

class TFileDesc {
public:
  virtual ~TFileDesc() = default;
  virtual void LoadFromFiler(const TObjectFilerObject& Object);
  virtual void SaveToFiler(TObjectFilerObject& Object) const;

  std::string Author;
  std::int32_t ContentsCount = 0;
  TDateTime DateModified = 0;
  std::string Description;
  std::string Filename;
  std::string Group;
  std::string Name;
  std::int32_t ImageIndex = -1;
  std::string Market;  // stored enciphered
  std::string String1;
};

// A group: document names (sorted ignoring case, each once) with their
// contents counts.
class TGroup {
public:
  void AddPath(const std::string& Path, std::int32_t Contents);
  std::vector<std::pair<std::string, std::int32_t>> Paths;
  std::string Name;
};

class TGroupList {
public:
  int Count() const { return static_cast<int>(items_.size()); }
  TGroup* GetItem(int Index) const;
  int IndexOfGroup(const std::string& Name) const;
  // The path joins the named group, which is made (in name order) when
  // missing; an empty path only makes the group.
  void AddPath(const std::string& GroupName, const std::string& Path, std::int32_t Contents);
  void AddGroup(const std::string& Name) { AddPath(Name, std::string(), 0); }
  void ClearPaths();
  void Clear() { items_.clear(); }
  // Asks for a new group name until the user cancels (false) or gives one
  // that is free or equal to the one given.
  bool PromptGroupName(std::string& Name) const;
  // Removes the group and its rows in the main database's groups table.
  bool DeleteGroup(const std::string& KindName, const std::string& GroupName);

private:
  std::vector<std::unique_ptr<TGroup>> items_;
};

class TFileDescList : public TUserFileList {
public:
  TFileDescList(int Row, std::uint8_t Category);

  int Count() const { return static_cast<int>(items_.size()); }
  TFileDesc* GetItem(int Index) const;
  int IndexOfName(const std::string& Name) const;
  std::string GetExtension() const override { return kind_.Extension; }
  std::int32_t FileKind() const override { return category_; }
  void Load() override { Refresh(); }
  std::string GetKindName() const { return kind_.Name; }
  const TFileStruct& Kind() const { return kind_; }
  std::uint8_t Category() const { return category_; }
  TGroupList& Groups() { return groups_; }
  // The kind's folder (with its separator) below the program's folder.
  std::string Folder() const;
  // The kind's folder + the name up to its first "." + the kind's extension.
  std::string GetFileName(const std::string& Name) const;

  // Scans the kind's folder tree anew, then sorts.
  virtual void Refresh();
  // Catalogues one document; another kind's file, or one that is not a
  // document, is left out.
  virtual void AddFile(const std::string& FileName);

  // "Untitled n" after the captions of the open windows; Prefix is put first.
  bool NextUntitledNumber(std::string& Prefix, const std::vector<std::string>& Captions) const;
  bool ValidateFileName(const std::string& Name, const std::string& OldName) const;
  bool CreateFile(const std::string& Name, const std::string& Group);
  void SetFileGroup(const std::string& Name, const std::string& Group);
  void SetImageIndex(const std::string& FileName, std::int32_t ImageIndex);
  void StoreDescriptor(TFileDesc& Descriptor);
  void ListFiles(std::vector<std::string>& List) const;

private:
  void Scan(const std::string& Folder);
  void RebuildGroups();

  int row_;
  std::uint8_t category_;
  TFileStruct kind_;
  TGroupList groups_;
  std::vector<std::unique_ptr<TFileDesc>> items_;
};

// The seven catalogue kinds.
class TMarketScanResults : public TFileDescList {
public:
  TMarketScanResults() : TFileDescList(4, 2) {}
};
class TChartTemplates : public TFileDescList {
public:
  TChartTemplates() : TFileDescList(0, 1) {}
};
class TQuoteLists : public TFileDescList {
public:
  TQuoteLists() : TFileDescList(5, 0) {}
};
class TOptionScans : public TFileDescList {
public:
  TOptionScans() : TFileDescList(8, 2) {}
};
class TTradeScans : public TFileDescList {
public:
  TTradeScans() : TFileDescList(9, 2) {}
};
class TTradeScanResults : public TFileDescList {
public:
  TTradeScanResults() : TFileDescList(10, 2) {}
};
class TOnlineMarketScans : public TFileDescList {
public:
  TOnlineMarketScans() : TFileDescList(3, 2) {}
};

// Registers the seven kinds with the main database (FileList 0 to 6).
void RegisterUserFileCatalogues();
// The shared catalogue of an instance number, nullptr for others.
TFileDescList* UserFileCatalogue(int Kind);

}  // namespace mivo
