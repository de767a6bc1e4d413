# The remote list service's workers against the loopback SOAP service, also
# under AddressSanitizer (a list freed while its download runs).
mivo_test(test_online_vireldo
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp VireldoListServiceTest.cpp OnlineFixture.h
  LIBS mivo_online OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB)
mivo_test(test_online_vireldo_address
  SOURCES ${PROJECT_SOURCE_DIR}/tests/support/PrivateConfigTestMain.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/HttpTestServer.cpp VireldoListServiceTest.cpp OnlineFixture.h
  LIBS mivo_online CURL::libcurl OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB
  SANITIZE address
  SANITIZED_SOURCES ${PROJECT_SOURCE_DIR}/online/VireldoInterfaceUnit.cpp
                    ${PROJECT_SOURCE_DIR}/online/MivoThread.cpp
  TIMEOUT 300)
