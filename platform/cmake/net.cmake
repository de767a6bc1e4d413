# Mail over SMTP (STARTTLS, login, time-outs) and HTTP(S) requests through libcurl.
if(NOT TARGET CURL::libcurl)
  find_package(CURL REQUIRED)
endif()
list(APPEND MIVO_SOURCES Net.cpp Http.cpp)
list(APPEND MIVO_DEPS CURL::libcurl)
