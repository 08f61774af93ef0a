/*
 * Writes reports to PDF in a temporary folder and reads the results back as text, word positions,
 * font lists and pixels, to check what a reader of the file would see. Data flows one way: a
 * report is filled in, a generator lays it out, and the PDF writer or the printer pulls the pages
 * from that generator into a file. The expected figures are mostly worked out from paper size,
 * margins and font metrics, so a change of layout rules shows up as a shift in points. Other tests
 * make the work stop halfway, by an exception, a cancel or a missing folder, and look at what is
 * left on disk. The tests share no state, as they build their own report and generator.
 */
#include "EngineError.h"
#include "PdfStandardFont.h"
#include "PdfText.h"
#include "ReportFixture.h"
#include "ReportPdfWriter.h"
#include "ReportPrinter.h"
#include "WorkProgress.h"

#include <QPrinter>

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

using namespace talqo::report;

namespace {

// An inch is 72 points or 25.4 mm, so 100 mm come to 283.46 points. The 25.4 keeps the division in
// floating point.
constexpr double PointsPerMm = 72 / 25.4;

// A report without data whose summary holds labels: paper 100 x 100 mm, margins 10 mm, so a
// label at (x, y) mm of the band stands at (10 + x, 10 + y) mm of the page.
struct LabelReport
{
    LabelReport()
    {
        report.setPaperSize({100, 100});
        report.setMargins({10, 10, 10, 10});
        // Paper of 100 mm less two margins of 10 mm leaves 80 mm of height, so a band of 70 mm
        // fits on one page.
        report.summary().setHeight(70);
    }
    // Labels are named by a running number, "1", "2" and so on, which keeps the names distinct
    // within a report. The reference returned is to the item held by the summary band.
    ReportItem &add(const QString &text, QRectF geometry, const ReportFont &font,
                    Qt::Alignment alignment = Qt::AlignLeft)
    {
        return report.summary().addLabel(QString::number(++count), text, geometry, font, alignment);
    }
    // Writes the report into `dir`; the file's name.
    QString write(const QTemporaryDir &dir, bool *standardFonts = nullptr)
    {
        const QString file = dir.filePath(QStringLiteral("rotulos.pdf"));
        ReportGenerator generator(report);
        ReportPdfWriter writer;
        // On failure the caller gets a null string and `standardFonts` keeps its old value, so the
        // file name has to be checked before the flag means anything.
        if (!writer.write(generator, file))
            return QString();
        if (standardFonts)
            *standardFonts = writer.usedStandardFonts();
        return file;
    }

    Report report {QStringLiteral("labels")};
    // The number last given out as a label's name; add() raises it before use.
    int count = 0;
};

// Takes the first word whose text matches exactly. Without a match the result is a default
// PdfWord, not an error, so callers have to check its text or position before trusting the
// coordinates.
PdfWord wordOf(const QList<PdfWord> &words, const QString &text)
{
    for (const PdfWord &word : words) {
        if (word.text == text)
            return word;
    }
    return {};
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data runs before its namesake and
// supplies the rows, and the test body then runs once per row, fetching columns by the names given
// there.
class TestReportPdfWriter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writesEveryPageReadableBack()
    {
        ReportFixture fixture;
        fixture.buildProducts(QStringLiteral("1234.5"), QStringLiteral("2"));
        QTemporaryDir dir;
        const QString file = dir.filePath("relatorio.pdf");
        ReportGenerator generator(fixture.report);
        ReportPdfWriter writer;
        QVERIFY2(writer.write(generator, file), qPrintable(writer.errorString()));
        // Nobody ran the generator beforehand, so this shows that write() itself drives the layout
        // to its end.
        QVERIFY(generator.isFinished());

        const QStringList pages = pdfPages(file);
        QCOMPARE(pages.size(), 3);
        QVERIFY(pages[0].contains("TITLE"));
        QVERIFY(pages[0].contains("P00"));
        QVERIFY(pages[0].contains("1.234,500"));
        // The totals line: 30 x 1234,5 kg in 60 boxes, 617,25 kg a box.
        QVERIFY(pages[2].contains(QRegularExpression("T:total\\s+37.035,000\\s+60\\s+617,250")));
        // Paper size comes through: 100 x 100 mm is 283 x 283 points.
        QProcess info;
        // The pdfinfo tool has to be installed: waitForFinished() also returns false when the
        // process could not start. The pattern stops at 283, so a size printed with decimals, such
        // as 283.465, matches too.
        info.start("pdfinfo", {file});
        QVERIFY(info.waitForFinished());
        QVERIFY(QString::fromUtf8(info.readAllStandardOutput())
                        .contains(QRegularExpression("Page size:\\s+283")));
    }

    void failedGenerationLeavesNoFile_data()
    {
        QTest::addColumn<bool>("existedBefore");
        QTest::newRow("no file is created") << false;
        QTest::newRow("the file written before stays as it was") << true;
    }
    void failedGenerationLeavesNoFile()
    {
        QFETCH(bool, existedBefore);
        ReportFixture fixture;
        fixture.buildProducts(QStringLiteral("1"), QStringLiteral("1"), 40);
        Report &report = fixture.report;
        // The exception is raised from inside the layout, at a row with others before it, so the
        // failure meets a report already under way.
        report.detail().setBeforePrint([&report](ReportBand &) {
            if (report.currentRow() == 30)
                throw std::runtime_error("ORA-03113: end-of-file on communication channel");
        });
        QTemporaryDir dir;
        const QString file = dir.filePath("relatorio.pdf");
        // The inner scope closes the file, which flushes "old report" to disk before the writer
        // looks at the same path.
        if (existedBefore) {
            QFile old(file);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old report");
        }
        ReportGenerator generator(report);
        ReportPdfWriter writer;
        // An exception from the report's own callback passes through write() unchanged; it is not
        // turned into a false result with an error string, as an unwritable folder is.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, writer.write(generator, file));
        QCOMPARE(QFileInfo::exists(file), existedBefore);
        if (existedBefore) {
            QFile old(file);
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), QByteArray("old report"));
        }
        // Counting the files catches leftovers under other names, which the check of the target
        // path alone would miss.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), existedBefore ? 1 : 0);
    }

    // A cancel while the pages are laid out, or while pages laid out before are written, leaves
    // no file (an older one as it was) and nothing under a temporary name.
    void cancelledWriteLeavesNoFile_data()
    {
        QTest::addColumn<bool>("existedBefore");
        // Chooses the phase in which the cancel arrives: false while rows are being placed, true
        // while finished pages are being written.
        QTest::addColumn<bool>("laidOutBefore");
        QTest::newRow("laying out, no file before") << false << false;
        QTest::newRow("laying out, a file before") << true << false;
        QTest::newRow("writing, no file before") << false << true;
        QTest::newRow("writing, a file before") << true << true;
    }
    void cancelledWriteLeavesNoFile()
    {
        QFETCH(bool, existedBefore);
        QFETCH(bool, laidOutBefore);
        ReportFixture fixture;
        fixture.buildProducts(QStringLiteral("1"), QStringLiteral("1"), 40);
        QTemporaryDir dir;
        const QString file = dir.filePath("relatorio.pdf");
        if (existedBefore) {
            QFile old(file);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old report");
        }
        ReportGenerator generator(fixture.report);
        // Laying out comes before the progress object is attached, so its rows are not reported
        // and the handler sees the writing phase only.
        if (laidOutBefore)
            generator.generateAll();
        talqo::data::WorkProgress progress;
        QList<qint64> reported;
        // The third report triggers the cancel from within the handler, while write() is still
        // running further up the stack. The list is appended to first, so the value that caused
        // the cancel is recorded as well.
        progress.setProgressHandler([&](qint64 done) {
            reported << done;
            if (reported.size() == 3)
                progress.cancel();
        });
        generator.setWorkProgress(&progress);
        ReportPdfWriter writer;
        // Catching the error by hand gives access to its code: an EngineError raised for another
        // reason fails the comparison. If write() returns normally, QFAIL ends the test.
        try {
            writer.write(generator, file);
            QFAIL("the writing was not cancelled");
        } catch (const talqo::engine::EngineError &error) {
            QCOMPARE(error.code(), talqo::engine::ErrorCode::UserRequestedCancel);
        }
        // Rows placed while laying out; pages written (from 0) once laid out.
        const QList<qint64> expected
                = laidOutBefore ? QList<qint64> {0, 1, 2} : QList<qint64> {0, 12, 24};
        // An exact match of three values also proves that nothing more was reported after the
        // cancel.
        QCOMPARE(reported, expected);
        QCOMPARE(QFileInfo::exists(file), existedBefore);
        if (existedBefore) {
            QFile old(file);
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), QByteArray("old report"));
        }
        // QDir::Hidden is needed for files whose names start with a dot, which entryList()
        // otherwise leaves out. With an older file present the count is 1, the file itself.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), existedBefore ? 1 : 0);
    }

    void printerTakesPageRangeAndCopies_data()
    {
        // Pages count from 1 here, and a `from` of 0 means that no range is set on the printer at
        // all.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("collate");
        QTest::addColumn<QString>("firstPageTexts");
        QTest::addColumn<QStringList>("pageNumbers");
        QTest::newRow("whole report once")
                << 0 << 0 << 1 << true << "P00" << QStringList {"1", "2", "3"};
        QTest::newRow("pages 2 to 3") << 2 << 3 << 1 << true << "P11" << QStringList {"2", "3"};
        // Collated copies repeat the whole range, 2 3 2 3; uncollated ones repeat each page before
        // the next, 2 2 3 3. The two rows differ in nothing else, so they tell the orders apart.
        QTest::newRow("two collated copies of page 2 to 3")
                << 2 << 3 << 2 << true << "P11" << QStringList {"2", "3", "2", "3"};
        QTest::newRow("two uncollated copies of page 2 to 3")
                << 2 << 3 << 2 << false << "P11" << QStringList {"2", "2", "3", "3"};
    }
    void printerTakesPageRangeAndCopies()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, copies);
        QFETCH(bool, collate);
        QFETCH(QString, firstPageTexts);
        QFETCH(QStringList, pageNumbers);
        ReportFixture fixture;
        fixture.buildProducts(QStringLiteral("1"), QStringLiteral("1"));
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        // Printing to a PDF file needs no real printer and lets the pages be read back.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("impresso.pdf"));
        if (from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(from, to);
        }
        // Copies show up as extra pages of the file: two copies of pages 2 to 3 give four entries
        // in `numbers`.
        printer.setCopyCount(copies);
        printer.setCollateCopies(collate);
        ReportGenerator generator(fixture.report);
        QVERIFY(ReportPrinter::print(generator, printer));
        const QStringList pages = pdfPages(dir.filePath("impresso.pdf"), false);
        // value(0) gives an empty string when no page was read, so the check fails in the ordinary
        // way where pages[0] would be out of range.
        QVERIFY(pages.value(0).contains(firstPageTexts));
        QStringList numbers;
        // The page number is the last line of text on a page. Trimming first removes the trailing
        // line breaks that would make the last part empty; split() returns at least one part, so
        // last() has an element even for a blank page.
        for (const QString &page : pages)
            numbers << page.trimmed().split('\n').last().trimmed();
        QCOMPARE(numbers, pageNumbers);
    }

    // Right and centred alignment need the width of the text as the reader draws it: the
    // faces' own advance widths, never an estimate.
    void textsTakeTheirPlaceInTheBox_data()
    {
        QTest::addColumn<QString>("text");
        // The alignment travels as a plain int and is turned back into Qt::Alignment when the
        // label is added.
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::newRow("a figure aligned right ends at the box's right edge")
                << "37.035,000" << int(Qt::AlignRight) << false << false;
        QTest::newRow("a bold figure aligned right ends there too")
                << "617,250" << int(Qt::AlignRight) << true << false;
        QTest::newRow("an accented italic word aligned right")
                << "Família" << int(Qt::AlignRight) << false << true;
        QTest::newRow("a bold italic word aligned right")
                << "Média" << int(Qt::AlignRight) << true << true;
        QTest::newRow("a text aligned left starts at the box's left edge")
                << "Descrição" << int(Qt::AlignLeft) << false << false;
        QTest::newRow("a centred text has the box's middle for its own")
                << "Gancheira" << int(Qt::AlignHCenter) << true << false;
    }
    void textsTakeTheirPlaceInTheBox()
    {
        QFETCH(QString, text);
        QFETCH(int, alignment);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        LabelReport labels;
        // The box spans 20 to 70 mm of the band, hence 30 to 80 mm of the page with the margin:
        // 85.04 to 226.77 points, with the middle at 155.91.
        const QRectF box(20, 10, 50, 6);
        labels.add(text, box, ReportFont::arial(9, bold, italic), Qt::Alignment(alignment));
        QTemporaryDir dir;
        bool standardFonts = false;
        const QString file = labels.write(dir, &standardFonts);
        QVERIFY(!file.isEmpty());
        // Positions count here only if the standard faces were used; otherwise the test would be
        // measuring the output of Qt's engine.
        QVERIFY(standardFonts);
        const PdfWord word = wordOf(pdfWords(file), text);
        // Fails when the word was not found, or was read back in pieces, before its default
        // coordinates are compared.
        QCOMPARE(word.text, text);
        const double left = (10 + box.left()) * PointsPerMm;
        const double right = (10 + box.right()) * PointsPerMm;
        // In points, so under 0.02 mm. An estimated text width would miss the edge by more than
        // that.
        const double tolerance = 0.05;
        // Each alignment checks the edge it fixes: xMax for right, the midpoint for centred, xMin
        // for left. The other edge depends on the text's width.
        if (alignment & Qt::AlignRight)
            QVERIFY2(qAbs(word.xMax - right) < tolerance, qPrintable(QString::number(word.xMax)));
        else if (alignment & Qt::AlignHCenter)
            QVERIFY2(qAbs((word.xMin + word.xMax) / 2 - (left + right) / 2) < tolerance,
                     qPrintable(QString::number(word.xMin)));
        else
            QVERIFY2(qAbs(word.xMin - left) < tolerance, qPrintable(QString::number(word.xMin)));
    }

    // A line of text is its font's ascent and descent high: centred and bottom alignment move it
    // down by the rest of the box, or half of it.
    void verticalAlignmentUsesTheLineHeight()
    {
        LabelReport labels;
        const ReportFont font = ReportFont::arial(10);
        labels.add("Topo", {0, 5, 25, 20}, font, Qt::AlignLeft | Qt::AlignTop);
        labels.add("Meio", {30, 5, 25, 20}, font, Qt::AlignLeft | Qt::AlignVCenter);
        labels.add("Base", {60, 5, 25, 20}, font, Qt::AlignLeft | Qt::AlignBottom);
        QTemporaryDir dir;
        const QList<PdfWord> words = pdfWords(labels.write(dir));
        // Ascent 1854 and descent 434 of 2048 units per em make a line of 11.17 points at size 10.
        // The box is 56.69 points high, which leaves 45.52 points of free space: "Meio" should
        // stand 22.76 points below "Topo", and "Base" the full 45.52.
        const double lineHeight = (1854.0 + 434.0) / 2048 * 10;
        const double box = 20 * PointsPerMm;
        // The top-aligned word is the reference for the other two, so the distance between the
        // box's edge and the yMin the reader reports cancels out.
        const double top = wordOf(words, "Topo").yMin;
        // The labels start 15 mm down the page, so a word that was found cannot have a yMin of
        // zero.
        QVERIFY(top > 0);
        QVERIFY(qAbs(wordOf(words, "Meio").yMin - top - (box - lineHeight) / 2) < 0.05);
        QVERIFY(qAbs(wordOf(words, "Base").yMin - top - (box - lineHeight)) < 0.05);
    }

    // Portuguese letters, ordinals, dashes, quotes and the characters PDF strings escape.
    void textsInCodePage1252ReadBack()
    {
        LabelReport labels;
        const QString text = QStringLiteral("Família Ação nº 5ª – 10 € (a) \\ “x” ‘y’ … Ü ÿ");
        labels.add(text, {0, 0, 80, 6}, ReportFont::arial(8));
        QTemporaryDir dir;
        bool standardFonts = false;
        const QString file = labels.write(dir, &standardFonts);
        QVERIFY(standardFonts);
        QCOMPARE(pdfText(file, false).trimmed(), text);
        const QString fonts = pdfFonts(file);
        // The columns are name, type, encoding and embedded: the closing "no" requires that the
        // font is only referred to and not carried in the file.
        QVERIFY2(fonts.contains(QRegularExpression("Helvetica\\s+Type 1\\s+WinAnsi\\s+no")),
                 qPrintable(fonts));
    }

    void fallsBackToQtsEngineForWhatTheStandardFacesLack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("standardFonts");
        QTest::newRow("texts of code page 1252 in Arial keep the standard faces")
                << "Média–nº"
                << "Arial" << true;
        // The odd text stands on the last page in these rows, so two pages that the standard faces
        // could draw come before it. The whole document must still be complete after the fallback.
        QTest::newRow("a character outside code page 1252 on the last page") << "Peso≈Ω"
                                                                             << "Arial" << false;
        QTest::newRow("a family without a standard face on the last page")
                << "Média"
                << "DejaVu Serif" << false;
        QTest::newRow("a control character on the last page") << "Peso\tTotal"
                                                              << "Arial" << false;
    }
    void fallsBackToQtsEngineForWhatTheStandardFacesLack()
    {
        QFETCH(QString, text);
        QFETCH(QString, family);
        QFETCH(bool, standardFonts);
        ReportFixture fixture;
        fixture.buildProducts(QStringLiteral("1234.5"), QStringLiteral("2"));
        ReportItem &tag = fixture.report.item("totalTag");
        tag.setText(text);
        // Changes the family on a copy of the item's font, which leaves its size and style as the
        // fixture set them.
        ReportFont font = tag.font();
        font.family = family;
        tag.setFont(font);
        QTemporaryDir dir;
        const QString file = dir.filePath("relatorio.pdf");
        ReportGenerator generator(fixture.report);
        ReportPdfWriter writer;
        QVERIFY2(writer.write(generator, file), qPrintable(writer.errorString()));
        QCOMPARE(writer.usedStandardFonts(), standardFonts);

        // Every page is there whichever way the file was written, the odd text too.
        const QStringList pages = pdfPages(file, false);
        QCOMPARE(pages.size(), 3);
        QVERIFY(pages[0].contains("P00"));
        QVERIFY(pages[2].contains("37.035,000"));
        // A tab may come back as some other white space, so it becomes a space here and both sides
        // are simplified: "Peso\tTotal" is looked up as "Peso Total". The copy is needed because
        // replace() changes the string in place.
        const QString lastText = QString(text).replace('\t', ' ');
        QVERIFY2(pages[2].simplified().contains(lastText.simplified()), qPrintable(pages[2]));
        const QString fonts = pdfFonts(file);
        // Holds in both directions: Helvetica is listed when the standard faces were used and
        // absent when the file came from Qt's engine.
        QCOMPARE(fonts.contains("Helvetica"), standardFonts);
        // Whichever way was taken, the finished report is the only file left in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList {"relatorio.pdf"});
    }

    // An underlined text gets a line under it as wide as the text; a plain one none.
    void underlineIsDrawnUnderTheText()
    {
        LabelReport labels;
        ReportFont underlined = ReportFont::arial(20);
        underlined.underline = true;
        // Capitals without descenders leave the rows below the baseline empty, so dark pixels
        // there can only come from the underline.
        labels.add("ABCDE", {0, 0, 60, 10}, underlined);
        labels.add("ABCDE", {0, 20, 60, 10}, ReportFont::arial(20));
        QTemporaryDir dir;
        const QString file = labels.write(dir);
        QProcess render;
        // At 72 dpi one pixel is one point, so positions in points serve directly as pixel
        // coordinates. With -singlefile the output is page.png, without a page number in its name.
        render.start("pdftoppm", {"-r", "72", "-png", "-singlefile", file, dir.filePath("page")});
        QVERIFY(render.waitForFinished(60000));
        const QImage image(dir.filePath("page.png"));
        QVERIFY(!image.isNull());
        // Advance widths of A to E in thousandths of the font size: 3445 in all, or 68.9 points at
        // size 20.
        const double textWidth = (667 + 667 + 722 + 722 + 667) / 1000.0 * 20;
        // The longest dark run of the rows just under the baseline, in pixels (points at 72 dpi).
        auto longestRunUnder = [&](double topMm) {
            // The baseline lies one ascent below the label's top: 28.35 + 18.11 gives row 46 for
            // the label at 0 mm, and 85.04 + 18.11 gives row 103 for the one at 20 mm. The three
            // rows after it are searched, which allows for the line's exact offset and thickness.
            const int baseline = int((10 + topMm) * PointsPerMm + 1854.0 / 2048 * 20);
            int longest = 0;
            for (int y = baseline + 1; y <= baseline + 3; ++y) {
                int run = 0;
                for (int x = 0; x < image.width(); ++x) {
                    // A light pixel resets the run, so scattered dark pixels do not add up to a
                    // line.
                    run = qGray(image.pixel(x, y)) < 128 ? run + 1 : 0;
                    longest = std::max(longest, run);
                }
            }
            return longest;
        };
        // The underline must run unbroken for more than 62 of the 68.9 points; the slack covers
        // pixels blurred at its ends. The plain label may show less than 6.9.
        QVERIFY(longestRunUnder(0) > textWidth * 0.9);
        QVERIFY(longestRunUnder(20) < textWidth * 0.1);
    }

    // The layout measures with Liberation Sans (Arial's metrics) and the PDF with the standard
    // faces' widths: both must agree, or right-aligned columns would not line up.
    void standardWidthsAreArialWidths()
    {
        ReportFont::installSubstitutions();
        QImage device(1, 1, QImage::Format_Mono);
        for (const bool bold : {false, true}) {
            QFont font(QStringLiteral("Liberation Sans"));
            // At 1000 pixels per em the metrics come out in thousandths of the font size, the unit
            // of PdfStandardFont::width(), and can be compared without scaling.
            font.setPixelSize(1000);
            font.setBold(bold);
            // Hinting could move advances to whole pixels and hide or create differences, so the
            // font's plain outline widths are measured.
            font.setHintingPreference(QFont::PreferNoHinting);
            font.setKerning(false);
            const QFontMetricsF metrics(font, &device);
            // Ascent and Descent are fractions of the font size, hence the factor. Differences
            // here would shift the text vertically between layout and PDF.
            QCOMPARE(qRound(metrics.ascent()), qRound(PdfStandardFont::Ascent * 1000));
            QCOMPARE(qRound(metrics.descent()), qRound(PdfStandardFont::Descent * 1000));
            const auto face = bold ? PdfStandardFont::HelveticaBold : PdfStandardFont::Helvetica;
            for (int code = 32; code < 256; ++code) {
                std::string encoded;
                // Latin-1 maps a byte to the character of the same number, which agrees with code
                // page 1252 except from 128 to 159; those are replaced below.
                const QString character = QString::fromLatin1(QByteArray(1, char(code)));
                const int width = PdfStandardFont::width(face, static_cast<unsigned char>(code));
                if (width == 0 || code == 0xAD) // unused codes; the soft hyphen is never drawn
                    continue;
                // Code page 1252's own characters at 128 to 159.
                QString text = character;
                if (code >= 128 && code < 160) {
                    // Indexed by code less 128, so code 128 takes the first entry. The zeros keep
                    // the later entries in their places and must not be reached: width() has to
                    // return 0 for those codes, so that the loop skips them above.
                    static const char16_t high[]
                            = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                               0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
                    text = QString(QChar(high[code - 128]));
                }
                QVERIFY(PdfStandardFont::encode(text, encoded));
                // Closes the circle: the character belonging to a code must encode to that same
                // byte, since the width compared next was looked up by the code. `encoded` is new
                // for each character, so its first byte is this one's.
                QCOMPARE(int(static_cast<unsigned char>(encoded.at(0))), code);
                // One thousandth of the font size is allowed for widths rounded to whole units. At
                // 9 points that is 0.009 points a character.
                QVERIFY2(qAbs(metrics.horizontalAdvance(text) - width) <= 1.0,
                         qPrintable(QStringLiteral("%1 %2: %3 against %4")
                                            .arg(text)
                                            .arg(bold ? "bold" : "regular")
                                            .arg(metrics.horizontalAdvance(text))
                                            .arg(width)));
            }
        }
    }

    void unwritableFolderIsReported()
    {
        ReportFixture fixture;
        fixture.open();
        fixture.build(false);
        ReportGenerator generator(fixture.report);
        ReportPdfWriter writer;
        // A target that cannot be opened is reported by a false result and a message, not by an
        // exception.
        QVERIFY(!writer.write(generator, "/nonexistent-folder/relatorio.pdf"));
        QVERIFY(!writer.errorString().isEmpty());
    }
};

QTEST_MAIN(TestReportPdfWriter)
#include "tst_reportpdfwriter.moc"
