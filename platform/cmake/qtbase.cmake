# Colour texts, the string table, file and system helpers, zip archives.
if(NOT TARGET PkgConfig::LIBZIP)
  pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET GLOBAL libzip)
endif()
list(APPEND MIVO_SOURCES ColorText.cpp StringResources.cpp SystemUtils.cpp Zip.cpp)
list(APPEND MIVO_DEPS mivo_base PkgConfig::LIBZIP)
