#pragma once
// Detached signatures of downloaded program updates. An update "X" comes
// with "X.sig", the signature of its bytes made with the maker's private
// key; it is checked against the public key of the PEM file "UpdateKey.pem"
// that the installation puts in the program folder. Without that file no
// update verifies. RSA and EC keys sign a SHA-256 digest, Ed25519 keys the
// bytes themselves.
#include <filesystem>
#include <string>

namespace mivo::platform {

inline constexpr const char* kUpdatePublicKeyFile = "UpdateKey.pem";
inline constexpr const char* kSignatureSuffix = ".sig";

// The signature file of a file: its name with ".sig" added.
std::filesystem::path SignatureFileOf(const std::filesystem::path& File);

// True when Signature is a valid signature of File's bytes under the public
// key in PublicKeyPem. Otherwise false, with the reason in Error when given.
bool VerifyDetachedSignature(const std::filesystem::path& File, const std::filesystem::path& Signature,
                             const std::filesystem::path& PublicKeyPem, std::string* Error = nullptr);

}  // namespace mivo::platform
