# The sun's longitude and the moment it reaches an angle, on Swiss Ephemeris
# (Debian's libswe2.0, its header from libswe-dev). The library is opened at
# run time: see SunPosition.cpp.
list(APPEND MIVO_SOURCES SunPosition.cpp)
list(APPEND MIVO_DEPS ${CMAKE_DL_LIBS})
