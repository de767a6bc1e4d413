# Mail over SMTP (STARTTLS, login, time-outs) through libcurl.
if(NOT TARGET CURL::libcurl)
  find_package(CURL REQUIRED)
endif()
list(APPEND MIVO_SOURCES Net.cpp)
list(APPEND MIVO_DEPS CURL::libcurl)
