#pragma once
// The database subsystem's stores: MainDatabase and SymbolsDatabase point at
// their dBASE implementations from here on (before, at the abstract ones,
// which answer nothing). The program's installer calls it first, before
// anything reads a store; so does a test that starts from the stores.
namespace mivo {

void InstallDatabases();

}  // namespace mivo
