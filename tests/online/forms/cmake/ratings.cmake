# Community ratings and the rating dialog against the loopback community service.
if(NOT TARGET OpenSSL::SSL)
  find_package(OpenSSL 3 REQUIRED COMPONENTS SSL Crypto)
endif()
if(NOT TARGET ZLIB::ZLIB)
  find_package(ZLIB REQUIRED)
endif()
mivo_test(test_online_ratings QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp RatingsTest.cpp
  LIBS mivo_online_forms mivo_online mivo_shell OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB Qt6::Widgets
  TIMEOUT 120)

# The rating dialog opened from a watch list's rating cell.
find_package(Qt6 REQUIRED COMPONENTS Test)
mivo_test(test_online_rating_cell QT
  SOURCES ${PROJECT_SOURCE_DIR}/tests/shell/ShellTestMain.cpp RatingCellTest.cpp
          ${PROJECT_SOURCE_DIR}/tests/watchlists/forms/WatchListCommandsFixture.h
  LIBS mivo_online_forms mivo_watchlists_forms mivo_shell_forms mivo_shell mivo_database mivo_portfolio mivo_online
       mivo_settings Qt6::Test)
add_dependencies(test_online_rating_cell Gravelle)
