#include "TSha256.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <new>

#include "Exception.h"

namespace quarzel {

namespace {

// libcrypto fails only for want of memory or a broken installation.
void Check(int Result) {
    if (Result != 1) {
        throw Exception("SHA-256: libcrypto failed");
    }
}

}  // namespace

TSha256::TSha256() : FContext(nullptr) {
    // SHA-256 is the same under every configuration; reading the system's OpenSSL
    // configuration would only cost memory. Counts only before libcrypto's first use.
    Check(OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG, nullptr));
    FContext = EVP_MD_CTX_new();
    if (FContext == nullptr) {
        throw std::bad_alloc();
    }
    try {
        Start();
    } catch (...) {
        EVP_MD_CTX_free(FContext);
        throw;
    }
}

TSha256::~TSha256() {
    EVP_MD_CTX_free(FContext);
}

void TSha256::Update(const void* Data, std::size_t Count) {
    Check(EVP_DigestUpdate(FContext, Data, Count));
}

std::string TSha256::Final() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    Check(EVP_DigestFinal_ex(FContext, digest, &length));
    Start();
    static constexpr char Digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        hex += Digits[digest[i] >> 4];
        hex += Digits[digest[i] & 0x0F];
    }
    return hex;
}

void TSha256::Start() {
    Check(EVP_DigestInit_ex(FContext, EVP_sha256(), nullptr));
}

}  // namespace quarzel
