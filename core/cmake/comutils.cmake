# The web-service tag vocabulary and the reply helpers (zlib inflation, reply
# dates, the 64-character text decoder), shared with the data-provider plug-in.
list(APPEND MIVO_SOURCES ComUtils.cpp)
list(APPEND MIVO_DEPS ZLIB::ZLIB)
list(APPEND MIVO_PUBLIC mivo_platform)
