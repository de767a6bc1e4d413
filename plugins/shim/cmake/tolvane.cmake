# libTolvane.so in the program folder: flat exports over the broker's SOAP
# services. Its sources are also compiled into the tests (plain and
# sanitized), which is why they are kept in a property.
if(NOT TARGET OpenSSL::SSL)
  find_package(OpenSSL 3 REQUIRED COMPONENTS SSL Crypto)
endif()
if(NOT TARGET CURL::libcurl)
  find_package(CURL REQUIRED)
endif()
find_package(pugixml REQUIRED)
# The tests link the same targets from their own folder.
foreach(_target OpenSSL::SSL OpenSSL::Crypto CURL::libcurl pugixml::pugixml)
  get_target_property(_global ${_target} IMPORTED_GLOBAL)
  if(NOT _global)
    set_target_properties(${_target} PROPERTIES IMPORTED_GLOBAL TRUE)
  endif()
endforeach()
set(_tolvane_sources
  ${CMAKE_CURRENT_LIST_DIR}/../ShimMessages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../SoapTransport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../OXShimImplementation.cpp)
# libcurl through mivo_platform, loaded on the first call (platform/CurlLibrary.h).
set(_tolvane_libs mivo_platform mivo_base pugixml::pugixml OpenSSL::SSL OpenSSL::Crypto)
set_property(GLOBAL PROPERTY MIVO_TOLVANE_SOURCES ${_tolvane_sources})
set_property(GLOBAL PROPERTY MIVO_TOLVANE_LIBS ${_tolvane_libs})
# The broker service's address comes from an inline helper of the settings.
mivo_plugin(Tolvane SOURCES ${_tolvane_sources} DEPS ${_tolvane_libs} HEADERS mivo_settings
  PUBLIC mivo_settings)
# Only the exports are seen from outside.
set_target_properties(Tolvane PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
