#pragma once

#include "ReportPage.h"

#include <QString>
#include <stdexcept>
#include <vector>

namespace talqo::report {

class ReportGenerator;

// Why an archive could not be written or read. The texts a user reads are the caller's: the error
// carries the facts (the file, what was wrong with it, the system's reason).
class ReportArchiveError : public std::runtime_error
{
public:
    enum class Kind {
        CannotWrite, // the file could not be written (folder, permissions, disk)
        CannotRead,  // the file could not be opened or read
        NotAnArchive, // another kind of file
        NewerVersion, // an archive of a later version of the format
        Damaged,     // an archive whose contents do not check
    };

    ReportArchiveError(Kind kind, const QString &path, const QString &reason = {});

    Kind kind() const { return m_kind; }
    const QString &path() const { return m_path; }
    const QString &reason() const { return m_reason; }

private:
    Kind m_kind;
    QString m_path;
    QString m_reason;
};

// A printed report kept as a file of our own, to be opened again later and shown or printed
// exactly as it was: its pages of drawing commands, not its data. The format (all integers
// big-endian):
//
//   "TALQORAF"               8 bytes, the signature
//   version                  quint16, 1
//   payload length           quint64
//   payload                  a QDataStream (Qt 6.0 encoding) of:
//                              title (QString);
//                              font count (quint32) and each font: family (QString), point size
//                              (double), bold, italic, underline (bool), colour (QRgb, quint32);
//                              page count (quint32) and each page: paper width and height in mm
//                              (double), command count (quint32) and each command: kind (quint8:
//                              0 text, 1 line, 2 rectangle), page-number flag (bool), alignment
//                              (quint32), box x, y, width, height in mm (double), text (QString),
//                              font index (qint32, -1 none), fill and pen (QRgb), pen width (double)
//   SHA-256 of the payload   32 bytes
//
// A file is read whole and checked (signature, version, length, digest, every count and index)
// before any page is built from it, so a damaged or foreign file is refused, never half shown.
class ReportArchive
{
public:
    // The archive's suffix, without the dot.
    static QString suffix() { return QStringLiteral("raf"); }

    // Writes the pages beside the final name and renames the file into place at the end: a
    // failure leaves whatever was there before. ReportArchiveError (CannotWrite) on failure.
    static void write(const QString &path, const QString &title, const std::vector<ReportPage> &pages);
    // Generates what the generator still lacks (from the start when it has not started) and
    // writes its pages; an exception of the report's data or handlers propagates, nothing written.
    static void write(const QString &path, const QString &title, ReportGenerator &generator);

    struct Contents
    {
        QString title;
        std::vector<ReportPage> pages;
    };
    // ReportArchiveError when the file cannot be read, is not an archive, is of a newer version or
    // is damaged.
    static Contents read(const QString &path);

    // The largest file read: far beyond any report's pages, it bounds what a hostile file makes
    // the reader allocate.
    static constexpr qint64 MaxFileSize = qint64(1) << 30;
};

} // namespace talqo::report
