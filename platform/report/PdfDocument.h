#pragma once

#include <QDateTime>
#include <QSizeF>
#include <QString>
#include <string>
#include <vector>
#include <zlib.h>

class QIODevice;

namespace talqo::report {

// A PDF 1.4 file written straight to a device, a page at a time: the header, then each page's
// object and its content stream as they come, and at the end the standard fonts, the page tree,
// the catalogue, the document information, the cross-reference table and the trailer. Content
// streams are compressed with zlib (FlateDecode) at the level given; 0 writes them as they are.
// Text uses the four standard faces of PdfStandardFont, resources /F1 to /F4.
class PdfDocument
{
public:
    explicit PdfDocument(QIODevice &device, int compressionLevel = DefaultCompression);
    ~PdfDocument();
    PdfDocument(const PdfDocument &) = delete;
    PdfDocument &operator=(const PdfDocument &) = delete;

    // Level 1: the smallest time for most of the size gained (content streams shrink to about
    // a sixth).
    static constexpr int DefaultCompression = 1;

    void setCreator(const QString &creator) { m_creator = creator; }
    void setCreationDate(const QDateTime &date) { m_created = date; }

    // A paper side in whole points, as printers and Qt's page sizes take it (A4's 210 x 297 mm
    // are 595 x 842 points).
    static int paperPoints(double mm);

    // Adds a page of `paperSize` millimetres drawn by `content`.
    void addPage(QSizeF paperSize, const std::string &content);
    // Writes what follows the last page; false when the device failed to take a write.
    bool finish();
    int pageCount() const { return int(m_pageObjects.size()); }

private:
    int newObject();
    void write(const char *data, size_t size);
    void write(const std::string &text) { write(text.data(), text.size()); }
    void writeFonts();
    const std::string &compress(const std::string &content);

    QIODevice &m_device;
    int m_level;
    QString m_creator;
    QDateTime m_created;
    qint64 m_offset = 0;
    bool m_failed = false;
    std::vector<qint64> m_objectOffsets; // index 0 is object 1
    std::vector<int> m_pageObjects;
    std::string m_compressed;
    std::string m_text;
    z_stream m_zip {};
    bool m_zipReady = false;
};

} // namespace talqo::report
