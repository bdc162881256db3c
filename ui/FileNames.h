#pragma once

#include <QString>
#include <optional>
#include <string>

class QMimeData;
class QUrl;

namespace quarzel {

// File names are bytes, Qt's texts UTF-16. These two convert without loss: a byte that is not
// part of valid UTF-8 stands in the text as one of U+DC80..U+DCFF and turns back into itself,
// so that a name in another encoding passes through a field unchanged.
QString FileNameToText(const std::string& Name);
std::string TextToFileName(const QString& Text);
// The path of a local file URL with its percent-encoded bytes as they are; nothing for any
// other URL.
std::optional<std::string> LocalFileName(const QUrl& Url);
// The first local file or folder that a drag carries.
std::optional<std::string> DroppedFileName(const QMimeData& Data);

}  // namespace quarzel
