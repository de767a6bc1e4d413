#pragma once
// What the scanner's documents share: the kinds and folders of the user's
// files they are, where a name is saved, how a document is read so that a
// damaged file is told from a missing one, and the catalogue refresh after a save.
#include <string>

#include "core/ObjectFilers.h"

namespace mivo {

// Rows of the program's table of document kinds that the scanner writes.
inline constexpr int kFileKindMarketScan = 3;
inline constexpr int kFileKindMarketScanResult = 4;
inline constexpr int kFileKindOptionScan = 8;
inline constexpr int kFileKindTradeScan = 9;
// The display name of a document kind (also its documents' file type);
// empty for a row the table does not have.
std::string ScannerFileKindName(int FileKind);

// Kinds of the main database's user-file catalogues.
inline constexpr int kCatalogueMarketScanResults = 0;
inline constexpr int kCatalogueOptionScans = 3;
inline constexpr int kCatalogueTradeScans = 4;
inline constexpr int kCatalogueMarketScans = 6;

// The folder of Name when it has one, else Folder below the user's program
// folder (made when missing); then the base name (cut at its first ".") and Extension.
std::string ScannerFilePath(const std::string& Name, const std::string& Folder, const std::string& Extension);

// Reads the document at Path into Filer. True when the file does not exist
// (the document stays empty) or was read whole; false when it exists but is
// not a whole document (cut short, damaged, not a document at all); the
// objects read before the damage stay.
bool LoadScannerDocument(TObjectFiler& Filer, const std::string& Path);

// Has the catalogue of that kind reload itself, when one is registered.
void RefreshFileCatalogue(int CatalogueKind);

}  // namespace mivo
