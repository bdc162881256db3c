#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quarzel {

// A settings file in the profile format: "[Section]" lines followed by "Key=Value" lines.
// Section and key names compare without regard to case. Every call goes to the file: a read
// opens it anew, a write replaces it at once, keeping every other line.
class TIniFile {
  public:
    explicit TIniFile(std::string FileName) : FFileName(std::move(FileName)) {}

    const std::string& FileName() const { return FFileName; }

    // The value without surrounding blanks and one pair of enclosing double quotes, cut to
    // 2,047 characters; Default when the file, the section or the key is missing.
    std::string ReadString(const std::string& Section, const std::string& Ident,
                           const std::string& Default) const;
    // Creates a missing file or section; a value that would not read back as it is goes into
    // quotes. Raises EWriteError naming the file when it fails, and before touching it for a
    // line break in any of the three.
    void WriteString(const std::string& Section, const std::string& Ident,
                     const std::string& Value);

  private:
    std::vector<std::string> ReadLines() const;
    void WriteLines(const std::vector<std::string>& Lines) const;

    std::string FFileName;
};

}  // namespace quarzel
