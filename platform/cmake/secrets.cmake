# Logins and passwords, enciphered with a per-user key.
list(APPEND MIVO_SOURCES Secrets.cpp)
if(NOT TARGET OpenSSL::Crypto)
  find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)
endif()
# Linked publicly by mivo_platform, so the target must be visible to every folder.
get_target_property(_mivo_openssl_global OpenSSL::Crypto IMPORTED_GLOBAL)
if(NOT _mivo_openssl_global)
  set_target_properties(OpenSSL::Crypto PROPERTIES IMPORTED_GLOBAL TRUE)
endif()
list(APPEND MIVO_DEPS OpenSSL::Crypto)
