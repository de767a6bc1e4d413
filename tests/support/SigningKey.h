#pragma once
// A key pair made for one test: writes its public half as a PEM file and
// signs files as the maker does for updates (a detached "<file>.sig").
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "tests/support/TestSupport.h"

namespace mivo::test {

class SigningKey {
public:
  // An EC P-256 key (SHA-256 digest) or, with Ed25519 set, an Ed25519 key.
  explicit SigningKey(bool Ed25519 = false)
      : key_(Ed25519 ? EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")
                     : EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256")),
        ed_(Ed25519) {
    if (!key_) throw std::runtime_error("no test key");
  }
  ~SigningKey() { EVP_PKEY_free(key_); }
  SigningKey(const SigningKey&) = delete;
  SigningKey& operator=(const SigningKey&) = delete;

  void WritePublicKey(const std::filesystem::path& File) const {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, key_);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    WriteFileBytes(File, std::string(data, static_cast<std::size_t>(size)));
    BIO_free(bio);
  }
  std::string Sign(const std::string& Bytes) const {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestSignInit(ctx, nullptr, ed_ ? nullptr : EVP_sha256(), nullptr, key_);
    std::size_t size = 0;
    const auto* in = reinterpret_cast<const unsigned char*>(Bytes.data());
    EVP_DigestSign(ctx, nullptr, &size, in, Bytes.size());
    std::string out(size, '\0');
    EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(out.data()), &size, in, Bytes.size());
    out.resize(size);
    EVP_MD_CTX_free(ctx);
    return out;
  }
  // Writes File.sig for the file's current bytes.
  void SignFile(const std::filesystem::path& File) const {
    std::filesystem::path sig = File;
    sig += ".sig";
    WriteFileBytes(sig, Sign(ReadFileBytes(File)));
  }

private:
  EVP_PKEY* key_;
  bool ed_;
};

}  // namespace mivo::test
