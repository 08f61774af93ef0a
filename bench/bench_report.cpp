// The per-weighing entry report ("Detalhar Peso à Peso", format "A") of a period of a suite
// database: the print result set opened as the search opens it, then
//   - the time to the first page in the viewer: the viewer attached to the report, generation
//     started, the first page generated and painted (what the user waits for in the preview);
//   - the whole report written to a PDF file: pages per second, and generation alone beside it.
//
//   bench_report DB [--user NAME] [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--empresa N]
//                   [--runs N] [--pdf FILE]
//
// Without --from/--to the period is the 30 days that end on the day of the last weighing.
#include "BenchSession.h"
#include "Connection.h"
#include "Database.h"
#include "DatabaseHandle.h"
#include "DateTime.h"
#include "EntradaStatements.h"
#include "Query.h"
#include "ReportEntrada.h"
#include "ReportGenerator.h"
#include "ReportPdfWriter.h"
#include "ReportViewer.h"
#include "SearchParameters.h"
#include "Statement.h"
#include "SuiteDatabase.h"
#include "TFiltroDesossa.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <ctime>
#include <vector>

using namespace talqo;

namespace {

double elapsedMs(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    BenchSession session(
            QStringLiteral("Times the per-weighing entry report: first page in the viewer, PDF."));
    const QCommandLineOption pdfOption(
            QStringLiteral("pdf"),
            QStringLiteral("keep the PDF written (default: a temporary file)"),
            QStringLiteral("file"));
    if (const int status
        = session.open(app, {pdfOption},
                       QStringLiteral("SELECT MAX(DATA_MOVIMENTO) FROM TALQO_PEC.PESAGEM_DESOSSA"),
                       "weighings"))
        return status;
    const QCommandLineParser &parser = session.parser();
    const QString &file = session.file;
    const QDate &inicial = session.from;
    const QDate &final_ = session.to;
    const int runs = session.runs;
    QTextStream out(stdout);

    data::Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.setAfterOpen(deboning::formatEntradaFields);
    query.setSql(deboning::entradaAnaliticoSql());
    deboning::TFiltroDesossa filtro;
    filtro.CODIGO_EMPRESA = session.empresa;
    filtro.DATA_INICIAL = inicial;
    filtro.DATA_FINAL = final_;
    filtro.FORMATO = QStringLiteral("A");
    deboning::SearchParameters::bind(query, filtro);
    QElapsedTimer openTimer;
    openTimer.start();
    query.open();
    const double openMs = elapsedMs(openTimer);

    deboning::ReportEntrada report;
    report.setQuery(&query);
    report.setBeforePrint([&report](report::Report &) {
        report.fillRunTimeTexts(QStringLiteral("BENCH"), QStringLiteral("<Todas>"),
                                QStringLiteral("<Todas>"), true);
    });
    report.localHeader().setVisible(false);

    out << "database " << file << ", user " << session.user << ", period "
        << inicial.toString(Qt::ISODate) << " .. " << final_.toString(Qt::ISODate) << ", "
        << query.recordCount() << " weighings, print result set opened in "
        << QString::number(openMs, 'f', 0) << " ms; medians of " << runs << " runs\n";

    // First page in the viewer: attach, generate the first page, paint it.
    std::vector<double> firstPage;
    std::vector<double> firstPageCpu;
    for (int run = 0; run < runs; ++run) {
        report::ReportViewer viewer;
        viewer.resize(1200, 900);
        QPixmap canvas(viewer.size());
        QElapsedTimer timer;
        const double cpu = cpuMilliseconds();
        timer.start();
        viewer.setReport(&report);
        viewer.generate();
        viewer.render(&canvas);
        firstPage.push_back(elapsedMs(timer));
        firstPageCpu.push_back(cpuMilliseconds() - cpu);
        if (viewer.currentPage() != 1)
            qFatal("the viewer shows no first page");
    }

    // Generation alone, then the whole PDF.
    std::vector<double> generation;
    std::vector<double> pdf;
    std::vector<double> generationCpu;
    std::vector<double> pdfCpu;
    int pages = 0;
    qint64 bytes = 0;
    QTemporaryDir dir;
    const QString pdfFile = parser.isSet(pdfOption) ? parser.value(pdfOption)
                                                    : dir.filePath(QStringLiteral("entrada.pdf"));
    for (int run = 0; run < runs; ++run) {
        {
            report::ReportGenerator generator(report);
            QElapsedTimer timer;
            const double cpu = cpuMilliseconds();
            timer.start();
            generator.generateAll();
            generation.push_back(elapsedMs(timer));
            generationCpu.push_back(cpuMilliseconds() - cpu);
            pages = generator.pageCount();
        }
        report::ReportGenerator generator(report);
        report::ReportPdfWriter writer;
        QElapsedTimer timer;
        const double cpu = cpuMilliseconds();
        timer.start();
        if (!writer.write(generator, pdfFile))
            qFatal("PDF: %s", qPrintable(writer.errorString()));
        pdf.push_back(elapsedMs(timer));
        pdfCpu.push_back(cpuMilliseconds() - cpu);
        bytes = QFileInfo(pdfFile).size();
    }
    // Rates by wall clock and by processor time (the machine may be shared).
    auto line = [&](const char *what, const std::vector<double> &wall,
                    const std::vector<double> &cpu, bool rate) {
        const double w = median(wall);
        const double c = median(cpu);
        out << qSetFieldWidth(26) << Qt::left << what << qSetFieldWidth(0)
            << QString::number(w, 'f', 1) << " ms wall, " << QString::number(c, 'f', 1)
            << " ms cpu";
        if (rate)
            out << "; " << QString::number(pages / (w / 1000), 'f', 0) << " pages/s wall, "
                << QString::number(pages / (c / 1000), 'f', 0) << " pages/s cpu";
        out << '\n';
    };
    out << "pages                     " << pages << '\n';
    line("first page in the viewer", firstPage, firstPageCpu, false);
    line("generation alone", generation, generationCpu, true);
    line("PDF file", pdf, pdfCpu, true);
    out << "PDF size                  " << QString::number(bytes / 1048576.0, 'f', 1) << " MB\n";
    return 0;
}
