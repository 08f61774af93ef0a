#include "PdfDocument.h"

#include "PdfStandardFont.h"

#include <QIODevice>
#include <cmath>
#include <cstdio>
#include <new>

namespace talqo::report {

namespace {

// Objects written at the end have fixed numbers; pages and their contents follow them.
enum FixedObject {
    Catalog = 1,
    PageTree,
    Info,
    Resources,
    FirstFont,
    FixedObjectCount = FirstFont + PdfStandardFont::FaceCount - 1
};

// Text in a PDF string as UTF-16 with its byte order mark, in hexadecimal.
std::string hexText(const QString &text)
{
    std::string out = "<FEFF";
    char digits[5];
    for (const QChar c : text) {
        std::snprintf(digits, sizeof digits, "%04X", unsigned(c.unicode()));
        out += digits;
    }
    return out + ">";
}

} // namespace

PdfDocument::PdfDocument(QIODevice &device, int compressionLevel)
    : m_device(device), m_level(compressionLevel), m_created(QDateTime::currentDateTimeUtc())
{
    m_objectOffsets.assign(FixedObjectCount, -1);
    // The binary comment tells transfer programs that the file is not text.
    write(std::string("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"));
}

int PdfDocument::paperPoints(double mm)
{
    return int(std::lround(mm * 72 / 25.4));
}

PdfDocument::~PdfDocument()
{
    if (m_zipReady)
        deflateEnd(&m_zip);
}

int PdfDocument::newObject()
{
    m_objectOffsets.push_back(-1);
    return int(m_objectOffsets.size());
}

void PdfDocument::write(const char *data, size_t size)
{
    if (m_failed)
        return;
    if (m_device.write(data, qint64(size)) != qint64(size))
        m_failed = true;
    m_offset += qint64(size);
}

const std::string &PdfDocument::compress(const std::string &content)
{
    if (!m_zipReady) {
        if (deflateInit(&m_zip, m_level) != Z_OK)
            throw std::bad_alloc();
        m_zipReady = true;
    } else {
        deflateReset(&m_zip);
    }
    m_compressed.resize(deflateBound(&m_zip, uLong(content.size())));
    m_zip.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(content.data()));
    m_zip.avail_in = uInt(content.size());
    m_zip.next_out = reinterpret_cast<Bytef *>(m_compressed.data());
    m_zip.avail_out = uInt(m_compressed.size());
    deflate(&m_zip, Z_FINISH);
    m_compressed.resize(m_compressed.size() - m_zip.avail_out);
    return m_compressed;
}

void PdfDocument::addPage(QSizeF paperSize, const std::string &content)
{
    const int page = newObject();
    const int stream = newObject();
    m_pageObjects.push_back(page);

    m_objectOffsets[page - 1] = m_offset;
    m_text = std::to_string(page) + " 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 "
            + std::to_string(paperPoints(paperSize.width())) + ' '
            + std::to_string(paperPoints(paperSize.height())) + "] /Resources 4 0 R /Contents "
            + std::to_string(stream) + " 0 R >>\nendobj\n";
    write(m_text);

    const bool compressed = m_level > 0;
    const std::string &data = compressed ? compress(content) : content;
    m_objectOffsets[stream - 1] = m_offset;
    m_text = std::to_string(stream) + " 0 obj\n<< /Length " + std::to_string(data.size())
            + (compressed ? " /Filter /FlateDecode" : "") + " >>\nstream\n";
    write(m_text);
    write(data);
    write(std::string("\nendstream\nendobj\n"));
}

void PdfDocument::writeFonts()
{
    m_objectOffsets[Resources - 1] = m_offset;
    std::string resources = "4 0 obj\n<< /ProcSet [/PDF /Text] /Font <<";
    for (int face = 0; face < PdfStandardFont::FaceCount; ++face)
        resources += " /F" + std::to_string(face + 1) + ' ' + std::to_string(FirstFont + face)
                + " 0 R";
    write(resources + " >> >>\nendobj\n");

    // The widths are the faces' own; giving them keeps a reader that draws the text with
    // another face of the same style from moving what was measured.
    for (int face = 0; face < PdfStandardFont::FaceCount; ++face) {
        const auto f = PdfStandardFont::Face(face);
        m_objectOffsets[FirstFont + face - 1] = m_offset;
        std::string font = std::to_string(FirstFont + face)
                + " 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /"
                + PdfStandardFont::baseFontName(f)
                + " /Encoding /WinAnsiEncoding /FirstChar 32 /LastChar 255 /Widths [";
        for (int code = 32; code <= 255; ++code) {
            font += std::to_string(PdfStandardFont::width(f, static_cast<unsigned char>(code)));
            font += code % 16 == 15 ? '\n' : ' ';
        }
        write(font + "] >>\nendobj\n");
    }
}

bool PdfDocument::finish()
{
    writeFonts();

    m_objectOffsets[PageTree - 1] = m_offset;
    std::string tree = "2 0 obj\n<< /Type /Pages /Count " + std::to_string(m_pageObjects.size())
            + " /Kids [";
    for (size_t i = 0; i < m_pageObjects.size(); ++i) {
        tree += std::to_string(m_pageObjects[i]) + " 0 R";
        tree += i % 10 == 9 ? '\n' : ' ';
    }
    write(tree + "] >>\nendobj\n");

    m_objectOffsets[Catalog - 1] = m_offset;
    write(std::string("1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"));

    m_objectOffsets[Info - 1] = m_offset;
    const std::string date
            = m_created.toUTC().toString(QStringLiteral("'D:'yyyyMMddHHmmss'Z'")).toStdString();
    write("3 0 obj\n<< /Creator " + hexText(m_creator) + " /Producer " + hexText(m_creator)
          + " /CreationDate (" + date + ") >>\nendobj\n");

    const qint64 xref = m_offset;
    const size_t objects = m_objectOffsets.size() + 1;
    std::string table = "xref\n0 " + std::to_string(objects) + "\n0000000000 65535 f \n";
    char entry[32];
    for (const qint64 offset : m_objectOffsets) {
        std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(offset));
        table += entry;
    }
    write(table);
    write("trailer\n<< /Size " + std::to_string(objects)
          + " /Root 1 0 R /Info 3 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
    return !m_failed;
}

} // namespace talqo::report
