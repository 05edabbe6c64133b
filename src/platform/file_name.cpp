/*
 * Converts names between raw bytes and Qt text, and finds the real bytes again when a name arrives
 * as dialog text or as a URL.
 */
#include "platform/file_name.h"

#include <QFile>
#include <QUrl>

#include <filesystem>
#include <optional>
#include <sys/stat.h>

namespace sinevane {

FileName::FileName(const QString& text) : bytes_(QFile::encodeName(text).toStdString()) {}

QString FileName::Text() const { return QFile::decodeName(QByteArray::fromStdString(bytes_)); }

FileName ChosenFileName(const QString& text)
{
    const FileName name(text);
    struct stat st {};
    // lstat does not follow links, so a dangling link with exactly this name also counts as found.
    if (!text.contains(QChar::ReplacementCharacter) || ::lstat(name.Bytes().c_str(), &st) == 0) return name;
    const std::filesystem::path path(name.Bytes());
    const QString wanted = FileName(path.filename().string()).Text();
    std::optional<std::filesystem::path> found;
    std::error_code ec;
    // With ec, a folder that cannot be opened gives no entries, and the encoded name is returned.
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), ec)) {
        if (FileName(entry.path().filename().string()).Text() != wanted) continue;
        if (found) return name; // more than one reads alike: none is surely meant
        found = entry.path();
    }
    return found ? FileName(found->string()) : name;
}

FileName LocalFileName(const QUrl& url)
{
    if (!url.isLocalFile()) return {};
    // The encoded path keeps every byte as %XX; decoded text would not.
    const QByteArray encoded = url.path(QUrl::FullyEncoded).toLatin1();
    // For example, %E9 becomes the single byte E9, whether or not that is valid UTF-8.
    return FileName(QByteArray::fromPercentEncoding(encoded).toStdString());
}

} // namespace sinevane
