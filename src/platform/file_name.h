#pragma once
// A file's name as the system holds it: bytes, which need not be UTF-8. Qt
// holds names as text, and a byte of no character does not come back from
// it; a FileName keeps the bytes from wherever the name came (the command
// line, a drop, a dialog) to the file layer, and gives text only to show.

#include <QString>
#include <QUrl>

#include <string>

namespace sinevane {

class FileName {
public:
    FileName() = default;
    // A name Qt gives as text, in the bytes QFile::encodeName makes of it.
    FileName(const QString& text); // NOLINT(google-explicit-constructor): every Qt name is one
    explicit FileName(std::string bytes) : bytes_(std::move(bytes)) {}

    const std::string& Bytes() const { return bytes_; }
    // For Qt and for people; a byte of no character shows as U+FFFD.
    QString Text() const;
    bool Empty() const { return bytes_.empty(); }

    friend bool operator==(const FileName&, const FileName&) = default;

private:
    std::string bytes_;
};

// A name from Qt's file dialog, which lists a name with bytes of no character
// as text with U+FFFD in their place. Where no file has the name so encoded,
// the one entry of its folder that reads as that text is the file meant.
FileName ChosenFileName(const QString& text);

// The local file a URL (from a drop) names, byte for byte as its
// percent-encoding gives it; none for any other URL.
FileName LocalFileName(const QUrl& url);

} // namespace sinevane
