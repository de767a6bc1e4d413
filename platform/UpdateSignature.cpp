#include "platform/UpdateSignature.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

namespace mivo::platform {

namespace fs = std::filesystem;

namespace {

bool ReadAll(const fs::path& file, std::string& bytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool Failed(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

}  // namespace

fs::path SignatureFileOf(const fs::path& File) {
  fs::path p = File;
  p += kSignatureSuffix;
  return p;
}

bool VerifyDetachedSignature(const fs::path& File, const fs::path& Signature, const fs::path& PublicKeyPem,
                             std::string* Error) {
  std::string key, signature, data;
  if (!ReadAll(PublicKeyPem, key)) return Failed(Error, "the public key " + PublicKeyPem.string() + " cannot be read");
  if (!ReadAll(Signature, signature) || signature.empty())
    return Failed(Error, "the signature " + Signature.string() + " is missing");
  if (!ReadAll(File, data)) return Failed(Error, File.string() + " cannot be read");

  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(key.data(), static_cast<int>(key.size())), &BIO_free);
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
      bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr, &EVP_PKEY_free);
  if (!pkey) return Failed(Error, "the public key " + PublicKeyPem.string() + " is not a PEM public key");
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!ctx) return Failed(Error, "out of memory");
  // Ed25519 and Ed448 sign the message itself; the others a SHA-256 digest.
  const bool pure = EVP_PKEY_is_a(pkey.get(), "ED25519") || EVP_PKEY_is_a(pkey.get(), "ED448");
  if (EVP_DigestVerifyInit(ctx.get(), nullptr, pure ? nullptr : EVP_sha256(), nullptr, pkey.get()) != 1)
    return Failed(Error, "the public key cannot verify signatures");
  const int ok = EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                                  signature.size(), reinterpret_cast<const unsigned char*>(data.data()), data.size());
  if (ok != 1) return Failed(Error, "the signature does not match " + File.filename().string());
  return true;
}

}  // namespace mivo::platform
