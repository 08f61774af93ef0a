#include "ReportArchive.h"

#include "ReportGenerator.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QHash>
#include <QSaveFile>

#include <cmath>
#include <memory>

namespace talqo::report {

namespace {

constexpr char Signature[] = "TALQORAF";
constexpr qsizetype SignatureSize = 8;
constexpr quint16 Version = 1;
constexpr qsizetype HeaderSize = SignatureSize + 2 + 8;
constexpr qsizetype DigestSize = 32;
constexpr auto StreamVersion = QDataStream::Qt_6_0;

QByteArray digest(const QByteArray &payload)
{
    return QCryptographicHash::hash(payload, QCryptographicHash::Sha256);
}

// The fonts of the pages, each once: commands of one item share theirs.
struct FontTable
{
    std::vector<std::shared_ptr<const ReportFont>> fonts;
    QHash<const ReportFont *, qint32> index;

    qint32 indexOf(const std::shared_ptr<const ReportFont> &font)
    {
        if (!font)
            return -1;
        const auto found = index.constFind(font.get());
        if (found != index.cend())
            return *found;
        const auto i = qint32(fonts.size());
        fonts.push_back(font);
        index.insert(font.get(), i);
        return i;
    }
};

QByteArray payloadOf(const QString &title, const std::vector<ReportPage> &pages)
{
    FontTable table;
    for (const ReportPage &page : pages) {
        for (const DrawCommand &c : page.commands())
            table.indexOf(c.font);
    }
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(StreamVersion);
    out << title << quint32(table.fonts.size());
    for (const auto &f : table.fonts)
        out << f->family << f->pointSize << f->bold << f->italic << f->underline << quint32(f->color.rgba());
    out << quint32(pages.size());
    for (const ReportPage &page : pages) {
        out << page.paperSize().width() << page.paperSize().height() << quint32(page.commands().size());
        for (const DrawCommand &c : page.commands()) {
            out << quint8(c.kind) << c.pageNumber << quint32(c.alignment.toInt()) << c.rect.x()
                << c.rect.y() << c.rect.width() << c.rect.height() << c.text
                << table.indexOf(c.font) << quint32(c.fill) << quint32(c.pen) << c.penWidth;
        }
    }
    return payload;
}

// Reads the payload, refusing any count that the bytes left cannot hold (a command takes more
// than 50 bytes, a font more than 20, a page more than 20), so that a hostile count never makes
// the reader allocate for it.
class PayloadReader
{
public:
    PayloadReader(const QByteArray &payload, const QString &path) : m_in(payload), m_path(path)
    {
        m_in.setVersion(StreamVersion);
    }

    ReportArchive::Contents read()
    {
        ReportArchive::Contents contents;
        m_in >> contents.title;
        const quint32 fontCount = count(20);
        std::vector<std::shared_ptr<const ReportFont>> fonts;
        fonts.reserve(fontCount);
        for (quint32 i = 0; i < fontCount; ++i) {
            auto font = std::make_shared<ReportFont>();
            quint32 color = 0;
            m_in >> font->family >> font->pointSize >> font->bold >> font->italic >> font->underline >> color;
            font->color = QColor::fromRgba(color);
            check(font->pointSize > 0 && font->pointSize < 1000, "font size");
            fonts.push_back(std::move(font));
        }
        const quint32 pageCount = count(20);
        contents.pages.reserve(pageCount);
        for (quint32 p = 0; p < pageCount; ++p) {
            double width = 0;
            double height = 0;
            m_in >> width >> height;
            check(width > 0 && width < 10000 && height > 0 && height < 10000, "paper size");
            ReportPage page(QSizeF(width, height));
            const quint32 commandCount = count(50);
            page.reserve(commandCount);
            for (quint32 i = 0; i < commandCount; ++i) {
                DrawCommand c;
                quint8 kind = 0;
                quint32 alignment = 0;
                double x = 0, y = 0, w = 0, h = 0;
                qint32 font = -1;
                quint32 fill = 0;
                quint32 pen = 0;
                m_in >> kind >> c.pageNumber >> alignment >> x >> y >> w >> h >> c.text >> font >> fill
                     >> pen >> c.penWidth;
                check(kind <= quint8(DrawCommand::Kind::Rect), "command kind");
                check(font >= -1 && font < qint32(fonts.size()), "font index");
                check(std::isfinite(x) && std::isfinite(y) && std::isfinite(w) && std::isfinite(h)
                              && std::isfinite(c.penWidth),
                      "coordinates");
                c.kind = DrawCommand::Kind(kind);
                c.alignment = Qt::Alignment::fromInt(int(alignment));
                c.rect = QRectF(x, y, w, h);
                c.font = font < 0 ? nullptr : fonts[size_t(font)];
                c.fill = fill;
                c.pen = pen;
                page.add(std::move(c));
            }
            contents.pages.push_back(std::move(page));
        }
        check(m_in.atEnd(), "trailing bytes");
        return contents;
    }

private:
    quint32 count(qint64 minimumBytesEach)
    {
        quint32 n = 0;
        m_in >> n;
        check(qint64(n) * minimumBytesEach <= m_in.device()->bytesAvailable(), "count");
        return n;
    }

    void check(bool ok, const char *what)
    {
        if (m_in.status() != QDataStream::Ok)
            throw ReportArchiveError(ReportArchiveError::Kind::Damaged, m_path, QStringLiteral("truncated"));
        if (!ok)
            throw ReportArchiveError(ReportArchiveError::Kind::Damaged, m_path, QString::fromLatin1(what));
    }

    QDataStream m_in;
    QString m_path;
};

} // namespace

ReportArchiveError::ReportArchiveError(Kind kind, const QString &path, const QString &reason)
    : std::runtime_error((path + QStringLiteral(": ") + reason).toStdString()),
      m_kind(kind),
      m_path(path),
      m_reason(reason)
{
}

void ReportArchive::write(const QString &path, const QString &title, const std::vector<ReportPage> &pages)
{
    const QByteArray payload = payloadOf(title, pages);
    QByteArray header(Signature, SignatureSize);
    QDataStream out(&header, QIODevice::Append);
    out << Version << quint64(payload.size());

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportArchiveError(ReportArchiveError::Kind::CannotWrite, path, file.errorString());
    file.write(header);
    file.write(payload);
    file.write(digest(payload));
    if (!file.commit())
        throw ReportArchiveError(ReportArchiveError::Kind::CannotWrite, path, file.errorString());
}

void ReportArchive::write(const QString &path, const QString &title, ReportGenerator &generator)
{
    if (!generator.isStarted())
        generator.start();
    generator.generateAll();
    write(path, title, generator.pages());
}

ReportArchive::Contents ReportArchive::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportArchiveError(ReportArchiveError::Kind::CannotRead, path, file.errorString());
    const QByteArray head = file.read(HeaderSize);
    if (head.size() < SignatureSize || !head.startsWith(QByteArray(Signature, SignatureSize)))
        throw ReportArchiveError(ReportArchiveError::Kind::NotAnArchive, path);
    if (head.size() < HeaderSize)
        throw ReportArchiveError(ReportArchiveError::Kind::Damaged, path, QStringLiteral("truncated header"));
    QDataStream in(head.mid(SignatureSize));
    quint16 version = 0;
    quint64 length = 0;
    in >> version >> length;
    if (version > Version)
        throw ReportArchiveError(ReportArchiveError::Kind::NewerVersion, path, QString::number(version));
    if (version != Version || length > quint64(MaxFileSize)
        || file.size() != HeaderSize + qint64(length) + DigestSize) {
        throw ReportArchiveError(ReportArchiveError::Kind::Damaged, path, QStringLiteral("length"));
    }
    const QByteArray payload = file.read(qint64(length));
    const QByteArray stored = file.read(DigestSize);
    if (payload.size() != qsizetype(length) || stored.size() != DigestSize)
        throw ReportArchiveError(ReportArchiveError::Kind::CannotRead, path, file.errorString());
    if (digest(payload) != stored)
        throw ReportArchiveError(ReportArchiveError::Kind::Damaged, path, QStringLiteral("digest"));
    return PayloadReader(payload, path).read();
}

} // namespace talqo::report
