#pragma once
// The program's text cipher: turns a text into a printable form that does
// not read as the text, and back. Used for the one enciphered field of some
// documents and to read logins that older versions kept enciphered (those
// are moved into the secrets store as soon as they are read).
#include <string>

namespace mivo {

// Blowfish in chained-block mode under the text key with a zero vector; a
// short last block is XORed with the enciphered previous block, so the
// length is kept. The enciphered bytes are written in Base64.
void EncryptText(const std::string& Plain, std::string& Cipher);
// Deciphers what EncryptText produced. A text EncryptText did not produce
// gives whatever the cipher gives (an empty text when it is not Base64).
void DecryptText(const std::string& Cipher, std::string& Plain);
std::string EncryptText(const std::string& Plain);
std::string DecryptText(const std::string& Cipher);

// The key is a setting: the settings object installs the configured one at
// start; until then, and after SetTextCipherKey(""), the program's own key
// (DefaultTextCipherKey) applies. Keys longer than 56 bytes are cut.
void SetTextCipherKey(const std::string& Key);
std::string TextCipherKey();
std::string DefaultTextCipherKey();

}  // namespace mivo
