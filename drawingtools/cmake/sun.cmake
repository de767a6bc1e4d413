# The sun's longitude and the moment it reaches an angle, on Swiss Ephemeris.
if(NOT TARGET PkgConfig::SWE)
  pkg_check_modules(SWE REQUIRED IMPORTED_TARGET GLOBAL swe)
endif()
list(APPEND MIVO_SOURCES SunPosition.cpp)
list(APPEND MIVO_DEPS PkgConfig::SWE)
