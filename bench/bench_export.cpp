// Export of a large grid: the per-weighing entry search ("Entrada", "Analítico", "Detalhar Peso
// à Peso") of a period of a suite database, shown in a grid laid out as the window's entry grid
// (bands, display formats, footer sums, grouped by day), then written as the window's export
// writes it: a workbook in constant-memory mode, a workbook held in memory, and CSV.
//
//   bench_export DB [--user NAME] [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--empresa N]
//                   [--runs N] [--mode all|search|xlsx|xlsx-memory|csv]
//
// --mode all (the default) runs interleaved rounds (search, then each export) and prints the
// medians; another mode runs the search and that one export once, so that a peak-memory reading
// from outside (farm-bench) tells what the export adds to the search.
#include "BenchSession.h"
#include "DataGridView.h"
#include "EntradaStatements.h"
#include "GridBand.h"
#include "GridColumn.h"
#include "GridExporter.h"
#include "Query.h"
#include "SearchParameters.h"
#include "TFiltroDesossa.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <vector>

using namespace talqo;

namespace {

double elapsedMs(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// The entry tab's grid: its bands, columns, footer sums and the day grouping of format "A".
void layOut(ui::DataGridView &grid)
{
    ui::GridBand *main = grid.addBand(QString(), 670);
    ui::GridBand *weighing = grid.addBand(QStringLiteral("Tara Pesagem"), 207);
    ui::GridBand *product = grid.addBand(QStringLiteral("Tara Produto"), 160);
    ui::GridBand *user = grid.addBand(QString(), 113);
    ui::GridColumn *date = grid.addColumn("Data", "Data", "DATA", 87, main);
    grid.addColumn("Produto", "Produto", "CODIGO_PRODUTO", 92, main);
    grid.addColumn("Descricao", "Descrição", "DESCRICAO_PRODUTO", 235, main);
    grid.addColumn("Peso", "Peso", "PESO", 95, main)
            ->setFooterSummary(ui::FooterSummary::Kind::Sum, QStringLiteral("##,###,##0.000"));
    grid.addColumn("Quantidade", "Quantidade", "QUANTIDADE", 99, main)
            ->setFooterSummary(ui::FooterSummary::Kind::Sum, QStringLiteral("0"));
    grid.addColumn("Media", "Média", "MEDIA", 76, main);
    grid.addColumn("Gancheira", "Gancheira", "TARA_GANCHEIRA", 81, weighing);
    grid.addColumn("Carretilha", "Carretilha", "TARA_CARRETILHA", 59, weighing);
    grid.addColumn("Balancim", "Balancim", "TARA_BALANCIM", 67, weighing);
    grid.addColumn("GancheiraProduto", "Gancheira", "TARA_GANCHEIRA_PRODUTO", 123, product);
    grid.addColumn("CarretilhaProduto", "Carretilha", "TARA_CARRETILHA_PRODUTO", 117, product);
    grid.addColumn("Usuario", "Usuário", "USUARIO", 86, user);
    date->setVisible(false);
    date->setGroupIndex(0);
}

struct Timing
{
    std::vector<double> wall;
    std::vector<double> cpu;
    qint64 bytes = 0;
};

template<typename F> void timed(Timing &timing, F &&f)
{
    QElapsedTimer timer;
    const double cpu = cpuMilliseconds();
    timer.start();
    f();
    timing.wall.push_back(elapsedMs(timer));
    timing.cpu.push_back(cpuMilliseconds() - cpu);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchSession session(QStringLiteral("Times the export of the per-weighing entry grid."));
    const QCommandLineOption modeOption(QStringLiteral("mode"),
                                        QStringLiteral("all, search, xlsx, xlsx-memory or csv"),
                                        QStringLiteral("mode"), QStringLiteral("all"));
    if (const int status
        = session.open(app, {modeOption},
                       QStringLiteral("SELECT MAX(DATA_MOVIMENTO) FROM TALQO_PEC.PESAGEM_DESOSSA"),
                       "weighings"))
        return status;
    const QString mode = session.parser().value(modeOption);
    const bool all = mode == QLatin1String("all");
    const int runs = all ? session.runs : 1;
    QTextStream out(stdout);

    data::Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.setAfterOpen(deboning::formatEntradaFields);
    query.setSql(deboning::entradaAnaliticoSql());
    deboning::TFiltroDesossa filtro;
    filtro.CODIGO_EMPRESA = session.empresa;
    filtro.DATA_INICIAL = session.from;
    filtro.DATA_FINAL = session.to;
    filtro.FORMATO = QStringLiteral("A");
    filtro.EntradaAnaliticaPeso = true;
    deboning::SearchParameters::bind(query, filtro);
    data::DataSource source;
    source.setDataSet(&query);

    QTemporaryDir dir;
    Timing search, grouping, xlsx, xlsxMemory, csv;
    qint64 sheetRows = 0;
    for (int run = 0; run < runs; ++run) {
        ui::DataGridView grid;
        grid.setDataSource(&source);
        layOut(grid);
        query.close();
        timed(search, [&] { query.open(); });
        // The grid groups by day as the window's format "A" does; the export walks those groups.
        timed(grouping, [&] { grid.expandAll(); });
        auto exportTo = [&](Timing &timing, const QString &name, bool workbook, bool constant) {
            const QString file = dir.filePath(name);
            ui::GridExportOptions options;
            options.title = QStringLiteral("Consulta de Produção da Desossa - Entrada");
            options.heading = {QStringLiteral("Período : %1 à %2")
                                       .arg(session.from.toString(QStringLiteral("dd/MM/yyyy")),
                                            session.to.toString(QStringLiteral("dd/MM/yyyy")))};
            options.sheetName = QStringLiteral("Entrada");
            options.subtotalLabel = QStringLiteral("Total");
            options.constantMemory = constant;
            timed(timing, [&] {
                ui::GridExporter exporter(grid, options);
                sheetRows = exporter.sheetRows();
                if (workbook)
                    exporter.writeXlsx(file);
                else
                    exporter.writeCsv(file);
            });
            timing.bytes = QFileInfo(file).size();
            QFile::remove(file);
        };
        if (all || mode == QLatin1String("xlsx"))
            exportTo(xlsx, QStringLiteral("entrada.xlsx"), true, true);
        if (all || mode == QLatin1String("xlsx-memory"))
            exportTo(xlsxMemory, QStringLiteral("entrada-memoria.xlsx"), true, false);
        if (all || mode == QLatin1String("csv"))
            exportTo(csv, QStringLiteral("entrada.csv"), false, false);
    }

    out << "database " << session.file << ", user " << session.user << ", period "
        << session.from.toString(Qt::ISODate) << " .. " << session.to.toString(Qt::ISODate)
        << ", " << query.recordCount() << " weighings, " << sheetRows << " sheet rows; "
        << (runs > 1 ? QStringLiteral("medians of %1 interleaved rounds").arg(runs)
                     : QStringLiteral("one run"))
        << '\n';
    auto line = [&](const char *what, const Timing &timing) {
        if (timing.wall.empty())
            return;
        out << qSetFieldWidth(28) << Qt::left << what << qSetFieldWidth(0)
            << QString::number(median(timing.wall), 'f', 0) << " ms wall, "
            << QString::number(median(timing.cpu), 'f', 0) << " ms cpu";
        if (timing.bytes > 0)
            out << ", " << QString::number(timing.bytes / 1048576.0, 'f', 1) << " MB";
        out << '\n';
    };
    line("search (open, fetch)", search);
    line("grouping by day", grouping);
    line("XLSX, constant memory", xlsx);
    line("XLSX, in memory", xlsxMemory);
    line("CSV", csv);
    return 0;
}
