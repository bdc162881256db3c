#pragma once

#include <string>

namespace quarzel {

// The file-name part: everything after the last '/'.
std::string ExtractFileName(const std::string& Path);
// The directory part without its trailing '/'; the root stays "/", a bare name gives "".
std::string ExtractFileDir(const std::string& Path);
// Directory and name with exactly one '/' between them; the root joins as "/name".
std::string JoinPath(const std::string& Dir, const std::string& Name);
// Removes one trailing '/' unless the path is the root itself.
std::string StripTrailingSlash(const std::string& Path);
// Path is Folder or lies below it; both absolute and without a trailing '/'.
bool IsWithin(const std::string& Path, const std::string& Folder);

}  // namespace quarzel
