# Detached signatures of downloaded program updates (OpenSSL, linked by secrets.cmake).
list(APPEND MIVO_SOURCES UpdateSignature.cpp)
