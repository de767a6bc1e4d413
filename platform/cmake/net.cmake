# Mail over SMTP (STARTTLS, login, time-outs) and HTTP(S) requests through
# libcurl, loaded on the first request (CurlLibrary.h): only its headers here.
if(NOT TARGET CURL::libcurl)
  find_package(CURL REQUIRED)
endif()
list(APPEND MIVO_SOURCES Net.cpp Http.cpp CurlLibrary.cpp)
list(APPEND MIVO_DEPS ${CMAKE_DL_LIBS})
