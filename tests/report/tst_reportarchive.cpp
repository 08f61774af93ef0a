// Report archives: the pages of a report kept in a file and read back exactly; damaged, foreign
// and newer files refused before anything is built from them; a file that cannot be written
// leaves nothing behind.

#include "PdfText.h"
#include "ReportArchive.h"
#include "ReportFixture.h"
#include "ReportPdfWriter.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace talqo::report;

namespace {

// Every field of every command, one line a command, so that a difference names what changed.
QStringList described(const std::vector<ReportPage> &pages)
{
    QStringList out;
    for (const ReportPage &page : pages) {
        out << QStringLiteral("page %1x%2").arg(page.paperSize().width()).arg(page.paperSize().height());
        for (const DrawCommand &c : page.commands()) {
            const ReportFont *f = c.font.get();
            out << QStringLiteral("%1|%2|%3|%4,%5,%6,%7|%8|%9|%10|%11|%12")
                           .arg(int(c.kind))
                           .arg(c.pageNumber)
                           .arg(c.alignment.toInt())
                           .arg(c.rect.x(), 0, 'g', 17)
                           .arg(c.rect.y(), 0, 'g', 17)
                           .arg(c.rect.width(), 0, 'g', 17)
                           .arg(c.rect.height(), 0, 'g', 17)
                           .arg(c.text)
                           .arg(f ? QStringLiteral("%1 %2 %3%4%5 %6")
                                            .arg(f->family)
                                            .arg(f->pointSize)
                                            .arg(f->bold)
                                            .arg(f->italic)
                                            .arg(f->underline)
                                            .arg(f->color.rgba(), 0, 16)
                                  : QStringLiteral("-"))
                           .arg(c.fill, 0, 16)
                           .arg(c.pen, 0, 16)
                           .arg(c.penWidth, 0, 'g', 17);
        }
    }
    return out;
}

// Pages with every kind of command and field set apart from its default.
std::vector<ReportPage> handMadePages()
{
    auto font = std::make_shared<ReportFont>(ReportFont {QStringLiteral("Liberation Serif"), 9.5, true, false, QColor(10, 20, 30, 200), true});
    std::vector<ReportPage> pages;
    ReportPage first(QSizeF(210.079, 296.863));
    first.add({DrawCommand::Kind::Text, false, Qt::AlignRight | Qt::AlignVCenter, QRectF(1.5, 2.25, 100.125, 5),
               QStringLiteral("Produção — Açougue \"A\"\nsegunda linha"), font, 0, 0xff000000, 0.2});
    first.add({DrawCommand::Kind::Text, true, Qt::AlignLeft | Qt::AlignTop, QRectF(180, 280, 15, 4),
               QStringLiteral("1"), font, 0, 0xff000000, 0.2});
    first.add({DrawCommand::Kind::Line, false, Qt::AlignLeft, QRectF(0.5, 18.3, 196.9, 0), {}, nullptr, 0, 0xff336699, 0.35});
    first.add({DrawCommand::Kind::Rect, false, Qt::AlignLeft, QRectF(10, 20, 30, 40), {}, nullptr, 0x80ffee00, 0, 0});
    pages.push_back(std::move(first));
    pages.emplace_back(QSizeF(100, 50)); // a page with nothing on it
    return pages;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// An archive whose payload is `payload`, with a correct digest: what a hostile writer can make.
QByteArray archiveOf(const QByteArray &payload, quint16 version = 1)
{
    QByteArray bytes("TALQORAF");
    QDataStream out(&bytes, QIODevice::Append);
    out << version << quint64(payload.size());
    bytes += payload;
    bytes += QCryptographicHash::hash(payload, QCryptographicHash::Sha256);
    return bytes;
}

} // namespace

class TestReportArchive : public QObject
{
    Q_OBJECT

private slots:
    void handMadePagesReadBackExactly()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.raf");
        const std::vector<ReportPage> pages = handMadePages();
        ReportArchive::write(path, QStringLiteral("Relatório de teste"), pages);
        const ReportArchive::Contents read = ReportArchive::read(path);
        QCOMPARE(read.title, QStringLiteral("Relatório de teste"));
        QCOMPARE(described(read.pages), described(pages));
        // The commands of one item still share one font.
        QCOMPARE(read.pages[0].commands()[0].font, read.pages[0].commands()[1].font);
    }

    // A generated report kept and opened again prints the same PDF text as the report itself.
    void generatedReportPrintsTheSameOnceReopened()
    {
        QTemporaryDir dir;
        ReportFixture fixture;
        fixture.buildProducts(QStringLiteral("1234.5"), QStringLiteral("2"));
        ReportGenerator generator(fixture.report);
        ReportArchive::write(dir.filePath("r.raf"), fixture.report.name(), generator);
        QVERIFY(generator.isFinished());
        QVERIFY(generator.pageCount() > 1);
        ReportPdfWriter writer;
        QVERIFY(writer.write(generator, dir.filePath("direct.pdf")));

        ReportArchive::Contents read = ReportArchive::read(dir.filePath("r.raf"));
        QCOMPARE(described(read.pages), described(generator.pages()));
        Report paper(read.title);
        paper.setPaperSize(read.pages.front().paperSize());
        ReportGenerator reopened(paper);
        reopened.adoptPages(std::move(read.pages));
        reopened.start(); // what a viewer does first: the pages stay
        QCOMPARE(reopened.pageCount(), generator.pageCount());
        QVERIFY(!reopened.generateNextPage());
        ReportPdfWriter again;
        QVERIFY(again.write(reopened, dir.filePath("reopened.pdf")));
        QCOMPARE(pdfText(dir.filePath("reopened.pdf")), pdfText(dir.filePath("direct.pdf")));
    }

    void badFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        using Kind = ReportArchiveError::Kind;
        QTemporaryDir dir;
        ReportArchive::write(dir.filePath("good.raf"), QStringLiteral("t"), handMadePages());
        const QByteArray good = readAll(dir.filePath("good.raf"));
        QVERIFY(good.size() > 100);

        QByteArray flipped = good;
        flipped[good.size() / 2] = char(flipped[good.size() / 2] ^ 0x01);
        QByteArray newer = good;
        newer[9] = 2; // the version's low byte

        QByteArray hugeCount;
        {
            QDataStream out(&hugeCount, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_6_0);
            out << QStringLiteral("t") << quint32(0) << quint32(0xfffffff0u);
        }
        QByteArray badFont;
        {
            QDataStream out(&badFont, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_6_0);
            out << QStringLiteral("t") << quint32(0) << quint32(1) << 100.0 << 100.0 << quint32(1)
                << quint8(0) << false << quint32(1) << 0.0 << 0.0 << 1.0 << 1.0 << QStringLiteral("x")
                << qint32(3) << quint32(0) << quint32(0) << 0.2;
        }

        QTest::newRow("a PDF") << QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj") << int(Kind::NotAnArchive);
        QTest::newRow("empty") << QByteArray() << int(Kind::NotAnArchive);
        QTest::newRow("signature only") << QByteArray("TALQORAF") << int(Kind::Damaged);
        QTest::newRow("cut short") << good.left(good.size() - 10) << int(Kind::Damaged);
        QTest::newRow("bytes added") << good + "x" << int(Kind::Damaged);
        QTest::newRow("one bit changed") << flipped << int(Kind::Damaged);
        QTest::newRow("newer version") << newer << int(Kind::NewerVersion);
        QTest::newRow("count beyond the bytes") << archiveOf(hugeCount) << int(Kind::Damaged);
        QTest::newRow("font that is not there") << archiveOf(badFont) << int(Kind::Damaged);
    }

    void badFilesAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath("bad.raf");
        writeAll(path, bytes);
        try {
            ReportArchive::read(path);
            QFAIL("read a bad file");
        } catch (const ReportArchiveError &error) {
            QCOMPARE(int(error.kind()), kind);
            QCOMPARE(error.path(), path);
        }
    }

    void missingFileCannotBeRead()
    {
        QTemporaryDir dir;
        try {
            ReportArchive::read(dir.filePath("none.raf"));
            QFAIL("read a missing file");
        } catch (const ReportArchiveError &error) {
            QCOMPARE(error.kind(), ReportArchiveError::Kind::CannotRead);
        }
    }

    // A folder that is a file: nothing written, and an archive already there stays as it was.
    void unwritablePlaceWritesNothing()
    {
        QTemporaryDir dir;
        writeAll(dir.filePath("folder"), "not a folder");
        try {
            ReportArchive::write(dir.filePath("folder/a.raf"), QStringLiteral("t"), handMadePages());
            QFAIL("wrote into a file");
        } catch (const ReportArchiveError &error) {
            QCOMPARE(error.kind(), ReportArchiveError::Kind::CannotWrite);
            QVERIFY(!error.reason().isEmpty());
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList {"folder"});
    }
};

QTEST_MAIN(TestReportArchive)
#include "tst_reportarchive.moc"
