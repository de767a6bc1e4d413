#include "core/Encrypt.h"

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>
#include <openssl/crypto.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace mivo {

namespace {

std::mutex gKeyMutex;
std::string gKey;  // empty: the default

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string ToBase64(const std::string& bytes) {
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                 static_cast<unsigned char>(bytes[i + 2]);
    out += kBase64[v >> 18];
    out += kBase64[(v >> 12) & 63];
    out += kBase64[(v >> 6) & 63];
    out += kBase64[v & 63];
  }
  if (i < bytes.size()) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kBase64[v >> 18];
    out += kBase64[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kBase64[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

bool FromBase64(const std::string& text, std::string& bytes) {
  bytes.clear();
  unsigned v = 0;
  int bits = 0, pad = 0;
  for (char c : text) {
    if (c == '\r' || c == '\n' || c == ' ') continue;
    if (c == '=') {
      ++pad;
      continue;
    }
    if (pad) return false;
    const char* p = c ? std::strchr(kBase64, c) : nullptr;
    if (!p) return false;
    v = (v << 6) | static_cast<unsigned>(p - kBase64);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes += static_cast<char>((v >> bits) & 0xFF);
    }
  }
  return pad <= 2;
}

struct Cipher {
  BF_KEY key;
  explicit Cipher(const std::string& k) {
    BF_set_key(&key, static_cast<int>(std::min<std::size_t>(k.size(), 56)),
               reinterpret_cast<const unsigned char*>(k.data()));
  }
  ~Cipher() { OPENSSL_cleanse(&key, sizeof key); }
  void Block(unsigned char* b, int mode) const {
    auto word = [b](int at) -> BF_LONG {
      return (static_cast<BF_LONG>(b[at]) << 24) | (static_cast<BF_LONG>(b[at + 1]) << 16) |
             (static_cast<BF_LONG>(b[at + 2]) << 8) | b[at + 3];
    };
    BF_LONG d[2] = {word(0), word(4)};
    mode == BF_ENCRYPT ? BF_encrypt(d, &key) : BF_decrypt(d, &key);
    for (int i = 0; i < 4; ++i) {
      b[i] = static_cast<unsigned char>(d[0] >> (24 - 8 * i));
      b[4 + i] = static_cast<unsigned char>(d[1] >> (24 - 8 * i));
    }
  }
};

// Chained blocks; a short last block is XORed with the enciphered previous
// block (or the enciphered zero vector), so the length never changes.
std::string Run(const std::string& in, bool encipher) {
  const Cipher cipher(TextCipherKey());
  std::string out = in;
  unsigned char feedback[8] = {0};
  std::size_t pos = 0;
  for (; pos + 8 <= out.size(); pos += 8) {
    unsigned char* b = reinterpret_cast<unsigned char*>(out.data() + pos);
    if (encipher) {
      for (int i = 0; i < 8; ++i) b[i] ^= feedback[i];
      cipher.Block(b, BF_ENCRYPT);
      std::memcpy(feedback, b, 8);
    } else {
      unsigned char next[8];
      std::memcpy(next, b, 8);
      cipher.Block(b, BF_DECRYPT);
      for (int i = 0; i < 8; ++i) b[i] ^= feedback[i];
      std::memcpy(feedback, next, 8);
    }
  }
  if (pos < out.size()) {
    cipher.Block(feedback, BF_ENCRYPT);
    for (std::size_t i = 0; pos + i < out.size(); ++i) out[pos + i] = static_cast<char>(out[pos + i] ^ feedback[i]);
  }
  OPENSSL_cleanse(feedback, sizeof feedback);
  return out;
}

}  // namespace

std::string DefaultTextCipherKey() {
  // Kept masked so that the key does not stand in the binary as text.
  static const unsigned char masked[] = {0xEE, 0xD3, 0x92, 0x86, 0xC8, 0xEC, 0xD3,
                                         0xCA, 0x81, 0xE1, 0xCE, 0x95, 0xD4, 0x9C};
  std::string key;
  for (unsigned char c : masked) key += static_cast<char>(c ^ 0xA5);
  return key;
}

void SetTextCipherKey(const std::string& Key) {
  std::lock_guard lock(gKeyMutex);
  gKey = Key;
}

std::string TextCipherKey() {
  {
    std::lock_guard lock(gKeyMutex);
    if (!gKey.empty()) return gKey;
  }
  return DefaultTextCipherKey();
}

void EncryptText(const std::string& Plain, std::string& Cipher) { Cipher = ToBase64(Run(Plain, true)); }

void DecryptText(const std::string& Cipher, std::string& Plain) {
  std::string bytes;
  Plain = FromBase64(Cipher, bytes) ? Run(bytes, false) : std::string();
}

std::string EncryptText(const std::string& Plain) {
  std::string c;
  EncryptText(Plain, c);
  return c;
}

std::string DecryptText(const std::string& Cipher) {
  std::string p;
  DecryptText(Cipher, p);
  return p;
}

}  // namespace mivo
