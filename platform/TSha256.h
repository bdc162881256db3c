#pragma once

#include <cstddef>
#include <string>

struct evp_md_ctx_st;

namespace quarzel {

// SHA-256 of a byte stream fed in pieces, from OpenSSL's libcrypto, which uses the
// processor's SHA instructions where it has them.
class TSha256 {
  public:
    // Hex digits of one digest.
    static constexpr std::size_t HexLength = 64;

    TSha256();
    ~TSha256();
    TSha256(const TSha256&) = delete;
    TSha256& operator=(const TSha256&) = delete;

    void Update(const void* Data, std::size_t Count);
    // The digest of everything fed since the last Final, in lower-case hex; starts anew.
    std::string Final();

  private:
    void Start();

    evp_md_ctx_st* FContext;
};

}  // namespace quarzel
