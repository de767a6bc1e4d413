# The fundamentals database: its place, the shared connection and the update
# packs; the seed copy Settings/FundDB.db3 is built from the schema.
list(APPEND MIVO_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../FundamentalDatabase.cpp)
list(APPEND MIVO_DEPS mivo_base mivo_platform mivo_settings SQLite::SQLite3)
add_executable(MakeFundDB ${CMAKE_CURRENT_LIST_DIR}/../tools/MakeFundDB.cpp)
target_link_libraries(MakeFundDB PRIVATE SQLite::SQLite3)
set(MIVO_FUNDDB_SEED "${MIVO_PROGRAM_DIR}/Settings/FundDB.db3")
add_custom_command(OUTPUT "${MIVO_FUNDDB_SEED}"
  COMMAND MakeFundDB "${CMAKE_CURRENT_LIST_DIR}/../FundDB.schema.sql" "${MIVO_FUNDDB_SEED}"
  DEPENDS MakeFundDB "${CMAKE_CURRENT_LIST_DIR}/../FundDB.schema.sql"
  COMMENT "Seeding FundDB.db3")
add_custom_target(mivo_funddb_seed ALL DEPENDS "${MIVO_FUNDDB_SEED}")
add_dependencies(mivo_program mivo_funddb_seed)
