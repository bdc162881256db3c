#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quarzel::test {

using TBytes = std::vector<unsigned char>;

// A fresh directory under the system's temporary folder, removed with everything in it.
class TTempDir {
  public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::string& Path() const { return FPath; }
    std::string operator/(const std::string& Name) const { return FPath + "/" + Name; }

  private:
    std::string FPath;
};

// While it lives, every new file of a TReplacementFile has a name from the start, as on a file
// system without unnamed files, so that a test can watch it by that name.
class TNamedReplacements {
  public:
    TNamedReplacements();
    ~TNamedReplacements();
    TNamedReplacements(const TNamedReplacements&) = delete;
    TNamedReplacements& operator=(const TNamedReplacements&) = delete;
};

// Bytes that differ from their neighbours, so that a shifted or dropped byte shows.
TBytes Pattern(std::size_t Size, unsigned Seed = 1);
void WriteFile(const std::string& Path, const TBytes& Bytes);
TBytes ReadFile(const std::string& Path);
// The whole file as text; empty where it cannot be read.
std::string ReadText(const std::string& Path);
void WriteText(const std::string& Path, const std::string& Text);
std::uint8_t Xor(const TBytes& Bytes);
// Lower-case hex.
std::string Sha256(const TBytes& Bytes);
bool Exists(const std::string& Path);

}  // namespace quarzel::test
