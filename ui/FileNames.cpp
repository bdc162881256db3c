/*
 * Converts file names between raw bytes and Qt text without loss, and takes a local path from URLs
 * and drags. FileNameToText decodes UTF-8 one sequence at a time with DecodeOne and escapes each
 * byte that starts no valid sequence. TextToFileName turns those escapes back into their bytes and
 * encodes everything else with AppendUtf8.
 */
#include "FileNames.h"

#include <QMimeData>
#include <QUrl>

namespace quarzel {

namespace {

// Only bytes 0x80..0xFF are ever escaped, since ASCII always decodes, so they land on
// U+DC80..U+DCFF: low surrogates that DecodeOne never yields.
constexpr char16_t EscapeBase = 0xDC00;

// The code point of the valid UTF-8 sequence at the start of Bytes and its length; a length
// of 0 when the sequence is not valid (overlong, a surrogate, beyond U+10FFFF, cut short).
std::pair<char32_t, std::size_t> DecodeOne(std::string_view Bytes) {
    const auto byte = [&](std::size_t I) { return static_cast<unsigned char>(Bytes[I]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return {lead, 1};
    }
    // A lead of 0xC0..0xDF gives two bytes, 0xE0..0xEF three and 0xF0..0xF7 four; a continuation
    // byte or 0xF8 and up cannot start a sequence.
    const std::size_t length = lead >= 0xF8   ? 0
                               : lead >= 0xF0 ? 4
                               : lead >= 0xE0 ? 3
                               : lead >= 0xC0 ? 2
                                              : 0;
    if (length == 0 || Bytes.size() < length) {
        return {0, 0};
    }
    // 0x7F >> length keeps the lead's payload bits: for 0xE2 with length 3 the mask is 0x0F,
    // leaving 2.
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return {0, 0};
        }
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // Rejects overlong forms: C0 80 decodes to 0, below the smallest two-byte code 0x80, so its
    // length becomes 0.
    constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool valid =
        code >= Smallest[length] && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
    return {code, valid ? length : 0};
}

void AppendUtf8(std::string& Out, char32_t Code) {
    const auto put = [&](unsigned Value) { Out.push_back(static_cast<char>(Value)); };
    if (Code < 0x80) {
        put(Code);
    } else if (Code < 0x800) {
        put(0xC0 | (Code >> 6));
        put(0x80 | (Code & 0x3F));
    } else if (Code < 0x10000) {
        put(0xE0 | (Code >> 12));
        put(0x80 | ((Code >> 6) & 0x3F));
        put(0x80 | (Code & 0x3F));
    } else {
        put(0xF0 | (Code >> 18));
        put(0x80 | ((Code >> 12) & 0x3F));
        put(0x80 | ((Code >> 6) & 0x3F));
        put(0x80 | (Code & 0x3F));
    }
}

}  // namespace

QString FileNameToText(const std::string& Name) {
    QString text;
    std::string_view rest = Name;
    while (!rest.empty()) {
        const auto [code, length] = DecodeOne(rest);
        if (length == 0) {
            // Only this byte is escaped and decoding restarts after it; a cut-short E2 82 becomes
            // U+DCE2 then U+DC82.
            text.append(QChar(char16_t(EscapeBase + static_cast<unsigned char>(rest.front()))));
            rest.remove_prefix(1);
            continue;
        }
        text.append(QString::fromUcs4(&code, 1));
        rest.remove_prefix(length);
    }
    return text;
}

std::string TextToFileName(const QString& Text) {
    std::string name;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const char16_t unit = Text[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < Text.size() &&
            QChar::isLowSurrogate(Text[i + 1].unicode())) {
            AppendUtf8(name, QChar::surrogateToUcs4(unit, Text[i + 1].unicode()));
            ++i;
        } else if (unit >= EscapeBase + 0x80 && unit <= EscapeBase + 0xFF) {
            name.push_back(static_cast<char>(unit - EscapeBase));
        } else {
            // A lone surrogate of any other kind names no byte; it stands for itself as well
            // as UTF-8 allows, as the replacement character.
            AppendUtf8(name, QChar::isSurrogate(unit) ? char32_t(0xFFFD) : char32_t(unit));
        }
    }
    return name;
}

std::optional<std::string> LocalFileName(const QUrl& Url) {
    // A file URL that names another host reaches no local path.
    if (!Url.isLocalFile() || !(Url.host().isEmpty() || Url.host() == "localhost")) {
        return std::nullopt;
    }
    // Decoding the fully encoded path as bytes gives each percent-escaped byte back as itself,
    // whether or not it is UTF-8.
    return QByteArray::fromPercentEncoding(Url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

std::optional<std::string> DroppedFileName(const QMimeData& Data) {
    for (const QUrl& url : Data.urls()) {
        if (auto name = LocalFileName(url)) {
            return name;
        }
    }
    return std::nullopt;
}

}  // namespace quarzel
