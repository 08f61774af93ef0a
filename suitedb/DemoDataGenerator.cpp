/*
 * Fills a demo plant's tables with invented but consistent rows, day by day, and hands each row to
 * a DemoRowSink. Plant holds the working state: writeRegisters copies the catalogue tables first,
 * then writeProduction walks the calendar and writeDay carries each day's weighed input through to
 * boxes, stock movements and costs. Rows pass through one RowWriter per table, which opens the
 * table in the sink and counts what is written. EngineRowSink turns those rows into INSERT
 * statements for the embedded database. DemoDataGenerator runs Plant against a given sink, or in
 * generate against the database, where the key sequences are then recreated to continue after the
 * rows. Random choices come from one generator seeded from the options, so the order of the draws
 * is part of the result.
 */
#include "DemoDataGenerator.h"

#include "Connection.h"
#include "DemoRandom.h"
#include "EngineError.h"
#include "PlantCatalog.h"
#include "Statement.h"
#include "Transaction.h"

#include <QSet>
#include <cmath>
#include <memory>
#include <sqlite3.h>

namespace talqo::suitedb {

using engine::Value;

namespace {

using Catalog = PlantCatalog;

Value num(double v)
{
    return Value::fromReal(v);
}
Value integer(qint64 v)
{
    return Value::fromInteger(v);
}
Value text(const QString &v)
{
    return Value::fromText(v);
}
Value date(double dayCount)
{
    return Value::fromDate(dayCount);
}
// Registers and keys use zero for "none", so zero and negative ids are stored as null rather than
// as a reference to a row that does not exist.
Value idOrNull(qint64 v)
{
    return v > 0 ? integer(v) : Value::null();
}
// Shifts the wanted decimals before the point, rounds, and shifts back: 23.756 with 2 decimals
// becomes 2375.6, then 2376, then 23.76. Halves go away from zero.
double rounded(double v, int decimals)
{
    const double f = std::pow(10.0, decimals);
    return std::round(v * f) / f;
}
// Days are counted from 30 December 1899, so 1 January 1900 is 2 and 1 January 2000 is 36526. The
// whole part is the date, and a time of day is added as a fraction.
double dayCount(const QDate &d)
{
    return double(QDate(1899, 12, 30).daysTo(d));
}
// A time of day given in hours, kept within the day.
double at(double day, double hours)
{
    // 23.99 hours is the latest moment, so a late hour cannot spill into the next date. Hour 12 on
    // day 36526 gives 36526.5.
    return day + std::clamp(hours, 0.0, 23.99) / 24.0;
}

// The rows of one table, handed to the sink and counted.
class RowWriter
{
public:
    // Opens the table in the sink at once, so a table is opened when its writer is first asked
    // for, even if no row follows.
    RowWriter(DemoRowSink &sink, const QString &table, const QStringList &columns)
        : m_sink(sink), m_table(table), m_columns(columns), m_handle(sink.open(table, columns))
    {
    }

    void write(const QVector<Value> &values)
    {
        // The assertion compares only the number of values. Their order must also match the column
        // list, and nothing here can detect two swapped values.
        Q_ASSERT(values.size() == m_columns.size());
        m_sink.write(m_handle, values);
        // Counted after the sink has taken the row, so a write that throws is not included.
        ++m_count;
    }

    const QString &table() const { return m_table; }
    qint64 count() const { return m_count; }

private:
    DemoRowSink &m_sink;
    QString m_table;
    QStringList m_columns;
    int m_handle = 0;
    qint64 m_count = 0;
};

// The embedded database's sink: one prepared INSERT naming its columns per table, reused for
// every row of it.
class EngineRowSink : public DemoRowSink
{
public:
    explicit EngineRowSink(engine::Connection &connection) : m_connection(connection) {}

    int open(const QString &table, const QStringList &columns) override
    {
        // Each column name doubles as the name of its parameter: PESO gives the marker :PESO, and
        // write later binds it by the plain name.
        QStringList markers;
        for (const QString &c : columns)
            markers << QLatin1Char(':') + c;
        // Table and column names go into the SQL text itself, since only values can be bound. They
        // must therefore be fixed names from the code.
        m_tables.push_back({columns,
                            m_connection.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                         .arg(table, columns.join(QStringLiteral(", ")),
                                                              markers.join(QStringLiteral(", "))))});
        // The handle is the position in m_tables, so entries must never be removed or reordered
        // while handles are in use.
        return int(m_tables.size()) - 1;
    }

    void write(int handle, const QVector<Value> &values) override
    {
        // The handle must come from open on this same sink. Every column is bound again for each
        // row, so no value is left over from the row before.
        auto &[columns, statement] = m_tables[size_t(handle)];
        for (int i = 0; i < columns.size(); ++i)
            statement->bind(columns.at(i), values.at(i));
        statement->execute();
    }

private:
    engine::Connection &m_connection;
    std::vector<std::pair<QStringList, std::unique_ptr<engine::Statement>>> m_tables;
};

// The order here is a contract with writeLot and writeReprocessing, which both list their 21
// values by position. A column added or moved here must be changed in both of them and may also
// shift ReprintColumn.
const QStringList &lotColumns()
{
    static const QStringList columns
            = {"ID_LOTE_ENTRADA",   "SEQUENCIAL_PRODUTO", "CODIGO_ALMOXARIFADO",
               "ID_PARAMETRO_LOTE", "ID_TABELA_PCP",      "ID_ITEM_TABELA_PCP",
               "ID_LINHA_PRODUCAO", "ID_LOCAL_PRODUCAO",  "DATA_PRODUCAO",
               "DATA_EMISSAO",      "DATA_CANCELAMENTO",  "CANCELADO",
               "PRODUCAO",          "REPROCESSAMENTO",    "REIMPRESSAO",
               "EXPEDIDO",          "ID_LOTE_ANTERIOR",   "PESO",
               "TARA_TOTAL",        "QUANTIDADE",         "USUARIO"};
    return columns;
}
// Zero-based position of REIMPRESSAO in lotColumns. The same index is used to cut the value out of
// a row bound for the reversed-lot table, so columns and values stay aligned.
constexpr int ReprintColumn = 14;

// The reversed-lot table keeps no reprint flag and adds when and by whom the lot was reversed.
const QStringList &reversedLotColumns()
{
    // Derived from lotColumns rather than listed again: 21 columns less one plus two gives 22.
    // With the flag gone, EXPEDIDO moves into position ReprintColumn.
    static const QStringList columns = [] {
        QStringList c = lotColumns();
        c.removeAt(ReprintColumn);
        c << "DATA_ESTORNO"
          << "USUARIO_ESTORNO";
        return c;
    }();
    return columns;
}

// Filled by position in two places: the normal weighings in writeWeighings and the boxes weighed
// in again in writeLot. ID_LOTE_ENTRADA is set only by the second.
const QStringList &weighingColumns()
{
    static const QStringList columns = {"ID_PESAGEM_DESOSSA",
                                        "ID_ORDEM_PRODUCAO",
                                        "SEQUENCIAL_PRODUTO",
                                        "DATA_MOVIMENTO",
                                        "ID_LOCAL_PRODUCAO",
                                        "USUARIO",
                                        "PESO",
                                        "TARA_GANCHEIRA",
                                        "TARA_CARRETILHA",
                                        "TARA_BALANCIM",
                                        "TARA_GANCHEIRA_PRODUTO",
                                        "TARA_CARRETILHA_PRODUTO",
                                        "ID_LOTE_ENTRADA"};
    return columns;
}

const QStringList &orderColumns()
{
    static const QStringList columns
            = {"ID_ORDEM_PRODUCAO", "CODIGO_EMPRESA", "ID_TABELA_PCP", "DATA"};
    return columns;
}

// A labelled lot as written, kept for the lots that refer back to it.
struct Lot
{
    qint64 id = 0;
    int product = 0;
    int company = 0;
    int line = 0;
    int location = 0;
    qint64 table = 0;
    qint64 item = 0;
    double weight = 0;
    double tare = 0;
    int pieces = 0;
    // The operator is kept so that a relabelled lot carries the same user as the lot it replaces.
    QString user;
};

// Holds the whole state of one run. Key counters and costs carry on from day to day, while the
// input and production totals are cleared at the start of each day. An instance is meant for a
// single run, since the counters and open writers are never reset.
class Plant
{
public:
    Plant(DemoRowSink &sink, const DemoDataGenerator::Options &options)
        : m_sink(sink), m_options(options), m_random(options.seed)
    {
    }

    void writeRegisters();
    // Needs writeRegisters to have run first, because the stock movements look up material numbers
    // that writeMaterials assigns.
    void writeProduction();
    // Keys are written as counted; the tables' sequences must then continue after them, so that
    // rows added later by their defaults do not collide: each sequence with its next value.
    QList<std::pair<QString, qint64>> nextKeys();
    QMap<QString, qint64> counts() const;

private:
    // What the writers of one day share, worked out once in writeProduction. The flag last changes
    // hours, states and dates in many of them, so that nothing is made up beyond the current
    // moment of work.
    struct DayPlan
    {
        QDate date;
        // The same date as a day count, ready for a fraction of a day to be added.
        double day = 0;
        double volume = 1; // share of a full day's work
        bool last = false; // the period's last day: work still going on
    };
    struct Table
    {
        qint64 id = 0;
        int family = 0; // the family deboned (0 never)
        // Decides only whether ID_FAMILIA is stored. The field family is filled either way.
        bool familyRecorded = true;
        int rawMaterial = 0;
        // The products planned in this table with the keys of their item rows. writeLots makes
        // boxes for these products and no others, so each lot points to an existing item.
        QVector<std::pair<int, qint64>> items; // product, item id
    };

    RowWriter &writer(const QString &table, const QStringList &columns);
    QStringList users() const;
    void writeGrants();
    void writeMaterials();
    void writeDay(const DayPlan &plan);
    Table writeTable(const DayPlan &plan, const Catalog::Line &line, int family, double quarters);
    double writeWeighings(const DayPlan &plan, const Catalog::Line &line, const Table &table,
                          qint64 order, int count, double startHour, double endHour);
    void writeLots(const DayPlan &plan, const Catalog::Line &line, const Table &table,
                   double inputKg, double startHour, double endHour);
    void writeLot(const DayPlan &plan, const Catalog::Line &line, const Table &table, int product,
                  qint64 item, double hour);
    void writeReprocessing(const DayPlan &plan);
    void writeProductWeighings(const DayPlan &plan);
    void writeStock(const DayPlan &plan);
    void writeCosts(const DayPlan &plan);
    int locationFor(const Catalog::Line &line);
    int scaled(double base);

    DemoRowSink &m_sink;
    DemoDataGenerator::Options m_options;
    // Seeded once and shared by all methods. Adding, removing or moving a single draw shifts the
    // ones after it, and the same seed then yields different data from that point on.
    DemoRandom m_random;
    // Ordered by table name and filled on first use, so a table that never receives a row may have
    // no entry here.
    std::map<QString, std::unique_ptr<RowWriter>> m_writers;

    // Each holds the next free key and is raised as a row takes it, which is why nextKeys can hand
    // these out unchanged.
    qint64 m_nextTable = 1, m_nextItem = 1, m_nextOrder = 1, m_nextLot = 1, m_nextWeighing = 1,
           m_nextProductWeighing = 1;
    // Material code to its number, filled by writeMaterials and read by writeStock.
    QMap<QString, int> m_materialSequence;
    QMap<int, double> m_cost; // product -> today's cost
    QMap<int, double> m_companyInputKg; // company -> deboning input of the day
    // Gathered by writeLot and writeProductWeighings and turned into stock entries by writeStock
    // at the end of the day.
    QMap<std::pair<int, int>, std::pair<double, int>>
            m_producedToday; // (company, product) -> kg, boxes
    QVector<Lot> m_toReprocess; // lots whose reprocessing comes next day
    QDate m_today;
};

// Returns the table's only writer, creating it on first use. The columns count only on that first
// call and are ignored later, so all callers for a table must pass the same list. The reference
// stays valid while others are added, since map entries do not move.
RowWriter &Plant::writer(const QString &table, const QStringList &columns)
{
    auto it = m_writers.find(table);
    if (it == m_writers.end())
        it = m_writers.emplace(table, std::make_unique<RowWriter>(m_sink, table, columns))
                     .first;
    return *it->second;
}

QMap<QString, qint64> Plant::counts() const
{
    QMap<QString, qint64> all;
    for (const auto &[table, w] : m_writers)
        all[table] += w->count();
    return all;
}

// Turns a fractional amount into a whole one without losing the fraction on average: 10 at a scale
// of 0.25 is 2.5, which gives 2 or 3 with equal chance. Plain truncation would make small scales
// come out too low, and amounts below 1 would vanish.
int Plant::scaled(double base)
{
    const double v = base * m_options.scale;
    const int whole = int(v);
    return whole + (m_random.chance(v - whole) ? 1 : 0);
}

QStringList Plant::users() const
{
    QStringList all
            = {m_options.user, QStringLiteral("SUPERVISOR.PCP"), QStringLiteral("ANA.SOUZA")};
    for (const auto &line : Catalog::lines())
        all += line.operators;
    // Operators may serve several lines, and the configured user may be one of the fixed names.
    // Removing repeats keeps the first occurrence, so the order stays fixed.
    all.removeDuplicates();
    return all;
}

void Plant::writeRegisters()
{
    auto &empresa
            = writer(QStringLiteral("TALQO_FIS.EMPRESA"),
                     {"CODIGO_EMPRESA", "RAZAO_SOCIAL", "NOME_FANTASIA", "CNPJ", "CIDADE", "UF"});
    auto &parametros = writer(QStringLiteral("TALQO_PCP.PARAMETROS"),
                              {"CODIGO_EMPRESA", "PRODUCAO_POR_LOCAL"});
    for (const auto &c : Catalog::companies()) {
        empresa.write({integer(c.code), text(c.name), text(c.tradeName), text(c.cnpj), text(c.city),
                       text(c.state)});
        // A negative value means the company has no setting, and it then gets no PARAMETROS row at
        // all rather than a row with a default.
        if (c.producaoPorLocal >= 0)
            parametros.write({integer(c.code), integer(c.producaoPorLocal)});
    }

    auto &linha = writer(
            QStringLiteral("TALQO_PCP.LINHA_PRODUCAO"),
            {"ID_LINHA_PRODUCAO", "CODIGO_EMPRESA", "DESCRICAO", "TIPO_PROCESSO", "ATIVO"});
    for (const auto &l : Catalog::lines())
        linha.write({integer(l.id), integer(l.company), text(l.description),
                     text(QString(QLatin1Char(l.process))), integer(1)});

    auto &local = writer(QStringLiteral("TALQO_PCP.LOCAL_PRODUCAO"),
                         {"ID_LOCAL_PRODUCAO", "DESCRICAO", "CODIGO_EMPRESA"});
    for (const auto &l : Catalog::locations())
        local.write({integer(l.id), text(l.description), integer(l.company)});

    auto &familia
            = writer(QStringLiteral("TALQO_PCP.FAMILIA"),
                     {"ID_FAMILIA", "CODIGO_FAMILIA", "DESCRICAO", "RENDIMENTO_TOTAL", "ATIVO"});
    // A negative yield in the catalogue stands for unknown and is stored as null, which keeps it
    // apart from a real yield of zero.
    for (const auto &f : Catalog::families())
        familia.write({integer(f.id), integer(f.code), text(f.description),
                       f.yield < 0 ? Value::null() : num(f.yield), integer(f.active ? 1 : 0)});

    auto &tipo = writer(QStringLiteral("TALQO_MAT.TIPO_MOVIMENTACAO"),
                        {"CODIGO_TIPO_MOVIMENTACAO", "DESCRICAO", "ENTRADA_SAIDA"});
    for (const auto &t : Catalog::movementTypes())
        tipo.write({integer(t.code), text(t.description), text(QString(QLatin1Char(t.direction)))});

    auto &grupo = writer(QStringLiteral("TALQO_PCP.GRUPO"),
                         {"ID_GRUPO", "ID_FAMILIA", "DESCRICAO", "APURACAO_RENDIMENTO",
                          "CODIGO_TIPO_MOVIMENTACAO"});
    // Groups with family 0 belong to no family, and those with movement type 0 have none; both are
    // stored as null.
    for (const auto &g : Catalog::groups())
        grupo.write({integer(g.id), idOrNull(g.family), text(g.description),
                     text(QString(QLatin1Char(g.apuracao))), idOrNull(g.movementType)});

    // Comes before the products, whose CODIGO_MATERIAL names these rows.
    writeMaterials();

    auto &produto = writer(QStringLiteral("TALQO_VEN.PRODUTO"),
                           {"SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", "DESCRICAO", "ID_GRUPO",
                            "CODIGO_MATERIAL", "UNIDADE", "ATIVO"});
    for (const auto &p : Catalog::products())
        produto.write({integer(p.sequencial), text(p.code), text(p.description), integer(p.group),
                       text(p.material), text(QStringLiteral("KG")), integer(p.active ? 1 : 0)});

    auto &parametro = writer(QStringLiteral("TALQO_PCP.PARAMETRO_LOTE"),
                             {"ID_PARAMETRO_LOTE", "DESCRICAO", "ORIGEM", "RENDIMENTO",
                              "SOBRA_PRODUCAO", "OPERACAO"});
    for (const auto &p : Catalog::lotParameters())
        parametro.write({integer(p.id), text(p.description), text(QString(QLatin1Char(p.origin))),
                         integer(p.yield), integer(p.leftover), text(p.operation)});

    auto &almoxarifado = writer(QStringLiteral("TALQO_MAT.ALMOXARIFADO"),
                                {"CODIGO_ALMOXARIFADO", "CODIGO_EMPRESA", "DESCRICAO"});
    for (const auto &w : Catalog::warehouses())
        almoxarifado.write({integer(w.code), integer(w.company), text(w.description)});

    writeGrants();
}

void Plant::writeMaterials()
{
    auto &material = writer(QStringLiteral("TALQO_MAT.MATERIAL"),
                            {"SEQUENCIAL_MATERIAL", "CODIGO_MATERIAL", "DESCRICAO", "UNIDADE"});
    for (const auto &p : Catalog::products()) {
        // Several products can share a material. It is written once, with the description of the
        // first product that uses it.
        if (m_materialSequence.contains(p.material))
            continue;
        // The size before the insert plus one numbers the materials 1, 2, 3 without gaps, in
        // catalogue order.
        const int sequence = int(m_materialSequence.size()) + 1;
        m_materialSequence.insert(p.material, sequence);
        material.write({integer(sequence), text(p.material), text(p.description),
                        text(QStringLiteral("KG"))});
    }
}

// The demo user sees companies 1 and 2 and most of their lines, but not company 3 nor the export
// line of company 2; the supervisor sees everything; operators see their own line.
void Plant::writeGrants()
{
    // Rights are gathered in sets first, because the same pair can arise more than once: an
    // operator on two lines of one company gets a single company row. If the configured user is
    // also an operator or the supervisor, the rights simply add up.
    QSet<std::pair<QString, int>> companies;
    QSet<std::pair<QString, int>> lines;
    const QString supervisor = QStringLiteral("SUPERVISOR.PCP");
    for (const auto &c : Catalog::companies())
        companies.insert({supervisor, c.code});
    for (const auto &l : Catalog::lines()) {
        lines.insert({supervisor, l.id});
        for (const QString &op : l.operators) {
            companies.insert({op, l.company});
            lines.insert({op, l.id});
        }
    }
    for (int company : {1, 2})
        companies.insert({m_options.user, company});
    for (int line : {1, 2, 3, 5, 7, 9})
        lines.insert({m_options.user, line});
    companies.insert({QStringLiteral("ANA.SOUZA"), 1});
    lines.insert({QStringLiteral("ANA.SOUZA"), 1});
    lines.insert({QStringLiteral("ANA.SOUZA"), 2});

    auto &usuarioEmpresa
            = writer(QStringLiteral("TALQO.USUARIO_EMPRESA"), {"USUARIO", "CODIGO_EMPRESA"});
    // Runs over the user and company lists instead of the set, whose order is not fixed. The rows
    // thus come out in the same order on each run, and a pair whose company is not in the
    // catalogue is not written.
    for (const QString &user : users())
        for (const auto &c : Catalog::companies())
            if (companies.contains({user, c.code}))
                usuarioEmpresa.write({text(user), integer(c.code)});
    auto &usuarioLinha = writer(QStringLiteral("TALQO_PCP.USUARIO_LINHA_PRODUCAO"),
                                {"ID_LINHA_PRODUCAO", "USUARIO"});
    for (const auto &l : Catalog::lines())
        for (const QString &user : users())
            if (lines.contains({user, l.id}))
                usuarioLinha.write({integer(l.id), text(user)});
}

void Plant::writeProduction()
{
    // Without a valid date in the options the period ends on the current date, so runs on
    // different days then differ even with the same seed.
    m_today = m_options.today.isValid() ? m_options.today : QDate::currentDate();
    // Starting costs from the catalogue. They must be in place before the first day, as writeCosts
    // moves each one on from its previous value.
    for (const auto &p : Catalog::products())
        m_cost.insert(p.sequencial, p.cost);

    // A month counts as 91/3 days in whole numbers: 1 month goes back 30 days, 3 months 91 and 12
    // months 364. With 0 months only the last day itself is left.
    const QDate first = m_today.addDays(-(m_options.months * 91) / 3);
    for (QDate d = first; d <= m_today; d = d.addDays(1)) {
        // Sundays are not worked, so nothing is written for them. If the period ends on a Sunday,
        // no day is marked as last.
        if (d.dayOfWeek() == Qt::Sunday)
            continue;
        DayPlan plan;
        plan.date = d;
        plan.day = dayCount(d);
        plan.last = d == m_today;
        // Saturdays are fixed at half a day and use no random draw. Other days vary around a full
        // day, between 0.8 and 1.2.
        plan.volume
                = d.dayOfWeek() == Qt::Saturday ? 0.5 : m_random.normalWithin(1.0, 0.07, 0.8, 1.2);
        if (plan.last)
            plan.volume *= 0.5; // the day's work is half done
        writeDay(plan);
    }
}

void Plant::writeDay(const DayPlan &plan)
{
    // Both totals belong to one day. Left uncleared, yesterday's kilos would enter stock again.
    m_companyInputKg.clear();
    m_producedToday.clear();
    // Must run before any new lot is written: the list now holds only earlier lots, and today's
    // lots sent back are added to it for the next working day.
    writeReprocessing(plan);

    // Counting from a fixed date ties the family to the calendar and not to the start of the
    // period, so a longer period does not change which family a given date has.
    const int dayIndex = int(QDate(2000, 1, 3).daysTo(plan.date));
    for (const auto &line : Catalog::lines()) {
        if (line.process != 'D')
            continue;
        // Takes the line's families in turn: ten days after the fixed date, a line with three
        // families uses index 10 % 3 = 1. Skipped Sundays still count as a step. A deboning line
        // must have at least one family, or the remainder has no divisor.
        const int familyId = line.families.at(dayIndex % line.families.size());
        const auto &family = Catalog::family(familyId);
        const double quarters = line.quartersPerDay * plan.volume;

        const Table main = writeTable(plan, line, familyId, quarters);
        QVector<std::pair<double, double>> shifts;
        if (line.shifts == 2)
            shifts = {{5.0, 13.3}, {13.7, 22.0}};
        else
            shifts = {{5.5, 14.5}};
        // Replaces whichever shifts were chosen above with a single morning one. The halved volume
        // then goes wholly into that shift.
        if (plan.last)
            shifts = {{5.0, 10.0}};
        for (const auto &[start, end] : shifts) {
            // The order number is taken before its weighings and lots are written. writeLot relies
            // on this when it finds the current order as m_nextOrder - 1.
            const qint64 order = m_nextOrder++;
            writer(QStringLiteral("TALQO_PCP.ORDEM_PRODUCAO"), orderColumns())
                    .write({integer(order), integer(line.company), integer(main.id),
                            date(plan.day)});
            // The day's quarters are split evenly: 200 over two shifts is 100 each before scaling.
            // At least one is weighed per order, however small the scale, which also keeps the
            // count from being zero where writeWeighings divides by it.
            const int count = std::max(1, scaled(quarters / shifts.size()));
            const double input = writeWeighings(plan, line, main, order, count, start, end);
            // Boxes are made from the kilos really weighed in, and their hours lag the weighings
            // by half an hour, as meat must be deboned before it is boxed.
            writeLots(plan, line, main, input, start + 0.5, end + 0.5);
        }

        // Beside a hindquarter deboning, a smaller table for the flank (ponta de agulha).
        if (family.secondTable) {
            // The flank work is about a third of the main one: 100 quarters give 35 before
            // scaling.
            const double flank = quarters * 0.35;
            const Table second = writeTable(plan, line, family.secondTable, flank);
            // The second table has an order of its own, again taken before its weighings and lots.
            const qint64 order = m_nextOrder++;
            writer(QStringLiteral("TALQO_PCP.ORDEM_PRODUCAO"), orderColumns())
                    .write({integer(order), integer(line.company), integer(second.id),
                            date(plan.day)});
            const double input
                    = writeWeighings(plan, line, second, order, std::max(1, scaled(flank)), 6.0,
                                     plan.last ? 10.0 : 12.0);
            writeLots(plan, line, second, input, 6.5, plan.last ? 10.5 : 12.5);
        }
    }
    // The order matters from here: the product weighings add to m_producedToday, which writeStock
    // then reads together with the deboning input.
    writeProductWeighings(plan);
    writeStock(plan);
    writeCosts(plan);
}

// Writes the table's header row and one item row per product planned for it, and returns what the
// weighings and lots need to refer to them. The quarters are before scaling.
Plant::Table Plant::writeTable(const DayPlan &plan, const Catalog::Line &line, int familyId,
                               double quarters)
{
    const auto &family = Catalog::family(familyId);
    Table table;
    table.id = m_nextTable++;
    table.family = familyId;
    table.familyRecorded = !m_random.chance(0.04); // a few tables are kept without family
    table.rawMaterial = family.rawMaterial;

    const QString description
            = QStringLiteral("%1 %2 - %3")
                      .arg(family.description, plan.date.toString(QStringLiteral("dd/MM/yyyy")),
                           line.description);
    writer(QStringLiteral("TALQO_PCP.TABELA_PCP"),
           {"ID_TABELA_PCP", "CODIGO_EMPRESA", "ID_FAMILIA", "ID_LINHA_PRODUCAO", "DESCRICAO",
            "DATA_PROGRAMACAO"})
            .write({integer(table.id), integer(line.company),
                    table.familyRecorded ? integer(familyId) : Value::null(), integer(line.id),
                    text(description), date(plan.day)});

    const auto &raw = Catalog::product(family.rawMaterial);
    // The scale is applied directly because kilos need no whole number. With 100 quarters, a scale
    // of 0.5 and 60 kg each, 3000 kg are planned.
    const double plannedKg = quarters * m_options.scale * raw.boxKg;
    auto &item = writer(QStringLiteral("TALQO_PCP.ITEM_TABELA_PCP"),
                        {"ID_ITEM_TABELA_PCP", "ID_TABELA_PCP", "SEQUENCIAL_PRODUTO",
                         "QUANTIDADE_PRODUZIR", "TIPO_UNIDADE", "DATA_PRODUCAO", "DATA_ETIQUETA",
                         "SITUACAO"});
    for (const auto &p : Catalog::products()) {
        const auto &group = Catalog::group(p.group);
        // Cuts belong to the family being deboned and must have a share of its weight. Trimmings
        // arise from any family, so their group is taken whichever family is worked.
        const bool cut = group.family == familyId && p.share > 0;
        const bool trimming = p.group == Catalog::Retalhos;
        if (!p.active || !(cut || trimming))
            continue;
        // Each product's plan strays up to a quarter from its share, so the plan does not match
        // the boxes made exactly.
        const double kg = plannedKg * p.share * m_random.normalWithin(1.0, 0.08, 0.75, 1.25);
        // Products planned by unit are counted in whole boxes and never fewer than one: 300 kg in
        // 20 kg boxes is 15. The others are planned in whole kilos.
        const double planned
                = p.unit == 'U' ? std::max(1.0, std::round(kg / p.boxKg)) : rounded(kg, 0);
        // Past days end as C, with about 3 in 100 left at P. On the last day no item is C: about
        // nine in ten are A and the rest P.
        QString situation = QStringLiteral("C");
        if (plan.last)
            situation = m_random.chance(0.9) ? QStringLiteral("A") : QStringLiteral("P");
        else if (m_random.chance(0.03))
            situation = QStringLiteral("P");
        // On the last day about half the items have no production date yet. The label date is set
        // regardless.
        const bool started = !plan.last || m_random.chance(0.5);
        const qint64 id = m_nextItem++;
        item.write({integer(id), integer(table.id), integer(p.sequencial), num(planned),
                    text(QString(QLatin1Char(p.unit))), started ? date(plan.day) : Value::null(),
                    date(plan.day), text(situation)});
        table.items.append({p.sequencial, id});
    }
    return table;
}

// Picks the room for one weighing or lot. Zero means none and is stored as null by the callers
// through idOrNull.
int Plant::locationFor(const Catalog::Line &line)
{
    if (!line.location)
        return 0;
    // One draw is compared with rising limits, so each limit is cumulative: 1.5% get no location,
    // the next 0.5% get 9, and on location 1 a further 8% get 3. The order of the tests must stay.
    const double r = m_random.uniform();
    if (r < 0.015)
        return 0; // weighed before the location was chosen
    if (r < 0.02)
        return 9; // a room that was dismantled: no longer registered
    if (line.location == 1 && r < 0.10)
        return 3;
    return line.location;
}

// Writes the weighings of one order, spread over its hours, and returns their total kilos, from
// which writeLots then makes the boxes. The count must be at least 1.
double Plant::writeWeighings(const DayPlan &plan, const Catalog::Line &line, const Table &table,
                             qint64 order, int count, double startHour, double endHour)
{
    auto &pesagem = writer(QStringLiteral("TALQO_PEC.PESAGEM_DESOSSA"), weighingColumns());
    double total = 0;
    const double step = (endHour - startHour) / count;
    for (int i = 0; i < count; ++i) {
        int productId = table.rawMaterial;
        if (productId == 9001 && m_random.chance(0.08))
            productId = 9004; // a whole hindquarter with the flank still on
        const auto &raw = Catalog::product(productId);
        // Kept within three deviations of the mean and rounded before it is added up, so the
        // returned total equals the sum of the stored weights.
        const double weight = rounded(m_random.normalWithin(raw.boxKg, raw.deviation,
                                                            raw.boxKg - 3 * raw.deviation,
                                                            raw.boxKg + 3 * raw.deviation),
                                      1);
        // Hook racks and trolleys of two makes; hindquarters hang from a balancing bar.
        Value hook, trolley, bar;
        // Product 9003 has a lighter hook and neither trolley nor bar, which stay null. Product
        // 9002 has a trolley but no bar; the others, 9004 included, have all three.
        if (productId == 9003) {
            hook = num(1.20);
        } else {
            hook = num(m_random.chance(0.8) ? 2.35 : 2.60);
            trolley = num(m_random.chance(0.7) ? 1.15 : 1.30);
            if (productId != 9002)
                bar = num(m_random.chance(0.95) ? 3.80 : 4.10);
        }
        // Each weighing falls in the first nine tenths of its own slot, so times rise along with
        // the keys. From 5.0 to 13.0 with 80 weighings a slot is 0.1 hour, and the third one lies
        // between 5.20 and 5.29.
        const double hour = startHour + step * (i + m_random.uniform(0.0, 0.9));
        const int location = locationFor(line);
        const QString user = line.operators.at(m_random.between(0, int(line.operators.size()) - 1));
        pesagem.write({integer(m_nextWeighing++), integer(order), integer(productId),
                       date(at(plan.day, hour)), idOrNull(location), text(user), num(weight), hook,
                       trolley, bar, num(raw.hookTare), num(raw.trolleyTare), Value::null()});
        total += weight;
    }
    // Summed over all orders of the company that day, as the by-products in writeStock are a share
    // of this input.
    m_companyInputKg[line.company] += total;
    return total;
}

// Turns the weighed input into boxes, product by product according to their shares, then mixes
// them and spreads them evenly over the hours. The input already reflects the scale, so it is not
// applied again.
void Plant::writeLots(const DayPlan &plan, const Catalog::Line &line, const Table &table,
                      double inputKg, double startHour, double endHour)
{
    struct Planned
    {
        int product;
        qint64 item;
    };
    QVector<Planned> boxes;
    // Drawn once per call, so all products of a shift do well or badly together, as one crew's
    // yield would.
    const double yieldFactor = m_random.normalWithin(1.0, 0.025, 0.92, 1.08);
    for (const auto &[productId, item] : table.items) {
        const auto &p = Catalog::product(productId);
        const double kg = inputKg * p.share * yieldFactor;
        const double exact = kg / p.boxKg;
        // 590 kg in 25 kg boxes is 23.6, giving 23 boxes and a 60% chance of one more. Over many
        // shifts the boxed weight thus stays true to the share.
        const int count = int(exact) + (m_random.chance(exact - int(exact)) ? 1 : 0);
        for (int i = 0; i < count; ++i)
            boxes.append({productId, item});
    }
    // Boxes come off the line mixed, not product by product.
    for (qsizetype i = boxes.size() - 1; i > 0; --i)
        std::swap(boxes[i], boxes[m_random.between(0, int(i))]);
    // Without boxes there is nothing to divide by. The last box falls one step before the end
    // hour.
    const double step = boxes.isEmpty() ? 0 : (endHour - startHour) / boxes.size();
    for (qsizetype i = 0; i < boxes.size(); ++i)
        writeLot(plan, line, table, boxes.at(i).product, boxes.at(i).item, startHour + step * i);
}

// Writes one labelled box and decides its fate: normal, cancelled, reversed or sent back for
// rework. Depending on that it goes to the lot table or the reversed-lot table, and may also
// produce a second weighing or an inventory row.
void Plant::writeLot(const DayPlan &plan, const Catalog::Line &line, const Table &table,
                     int productId, qint64 item, double hour)
{
    const auto &p = Catalog::product(productId);
    Lot lot;
    lot.id = m_nextLot++;
    lot.product = productId;
    lot.company = line.company;
    lot.line = line.id;
    lot.location = locationFor(line);
    lot.table = table.id;
    lot.item = item;
    lot.weight = rounded(m_random.normalWithin(p.boxKg, p.deviation, p.boxKg - 3 * p.deviation,
                                               p.boxKg + 3 * p.deviation),
                         2);
    lot.tare = rounded(m_random.uniform(0.92, 1.18), 3);
    // Pieces follow from the box weight with a little scatter, and are at least one: 25 kg with 5
    // kg pieces gives about 5. A product without a piece weight counts as a single piece.
    lot.pieces = p.pieceKg > 0
            ? std::max(1, int(std::lround(lot.weight / p.pieceKg + m_random.normal(0, 0.6))))
            : 1;
    lot.user = line.operators.at(m_random.between(0, int(line.operators.size()) - 1));
    const double printed = at(plan.day, hour);

    int parameter = Catalog::ProducaoNormal;
    Value cancelled = Value::null();
    int cancelledFlag = 0, reprint = 0;
    bool reversed = false, redeboned = false, inventory = false;
    // One draw settles the fate through cumulative limits: 0.4% reversed, 1.2% cancelled, 1%
    // leftover, 0.3% reprint, 0.4% reprocessing and 0.6% sent back. Changing one limit also
    // changes the share of the band after it.
    const double r = m_random.uniform();
    // A possible later date, 1 to 8 days on and within daytime. It is drawn even when unused.
    const double later = plan.day + m_random.between(1, 8) + m_random.uniform(0.3, 0.7);
    // A later cancellation or reversal past this moment would lie in the future, so it is moved to
    // shortly after the printing instead.
    const double lastMoment = dayCount(m_today) + 0.99;
    if (r < 0.004) {
        reversed = true;
    } else if (r < 0.016) {
        cancelledFlag = 1;
        const bool sameDay = m_random.chance(0.6) || later > lastMoment;
        cancelled = date(sameDay ? printed + m_random.uniform(0.02, 0.1) : later);
        if (sameDay) {
            // Only boxes cancelled the same day can be weighed in again or inventoried, and never
            // both: a quarter are weighed in again, and a quarter of the rest, about 19% in all,
            // are inventoried.
            redeboned = m_random.chance(0.25);
            inventory = !redeboned && m_random.chance(0.25);
        }
    } else if (r < 0.026) {
        parameter = Catalog::SobraProducao;
    } else if (r < 0.029) {
        parameter = Catalog::Reimpressao;
    } else if (r < 0.033) {
        parameter = Catalog::Reprocessamento;
    } else if (r < 0.039 && !plan.last) {
        // Sent back for rework: cancelled now, relabelled by reprocessing the next working day.
        cancelledFlag = 1;
        cancelled = date(printed + 0.05);
        // The lot is copied here, so its fields must already be filled. The last day is excluded
        // above because no later day would relabel it.
        m_toReprocess.append(lot);
    }
    // Reversed lots are left out, as their table has no column for this flag.
    if (!reversed && m_random.chance(0.02))
        reprint = 1;

    const int age = int(plan.date.daysTo(m_today));
    // The older the box, the likelier it has left: 96% after more than a week, 60% from 2 to 7
    // days, 10% for today and yesterday. Cancelled or reversed boxes never count as shipped.
    const double shippedChance = age > 7 ? 0.96 : age >= 2 ? 0.6 : 0.1;
    const int shipped = cancelledFlag || reversed ? 0 : (m_random.chance(shippedChance) ? 1 : 0);

    QVector<Value> values = {integer(lot.id),
                             integer(productId),
                             integer(Catalog::warehouse(line.company, 'A')),
                             integer(parameter),
                             integer(table.id),
                             integer(item),
                             integer(line.id),
                             idOrNull(lot.location),
                             date(plan.day),
                             date(printed),
                             cancelled,
                             integer(cancelledFlag),
                             integer(1),
                             integer(0),
                             integer(reprint),
                             integer(shipped),
                             Value::null(),
                             num(lot.weight),
                             num(lot.tare),
                             integer(lot.pieces),
                             text(lot.user)};
    if (reversed) {
        const bool sameDay = m_random.chance(0.45) || later > lastMoment;
        // Must come before the two values are appended, so that the row matches
        // reversedLotColumns.
        values.removeAt(ReprintColumn);
        values << date(sameDay ? printed + 0.1 : later) << text(QStringLiteral("SUPERVISOR.PCP"));
        writer(QStringLiteral("TALQO_PCP.LOTE_ENTRADA_ESTORNO"), reversedLotColumns())
                .write(values);
    } else {
        writer(QStringLiteral("TALQO_PCP.LOTE_ENTRADA"), lotColumns()).write(values);
        // Only lots that stay in the lot table count as production, cancelled ones among them.
        // Reversed lots bring nothing into stock.
        auto &produced = m_producedToday[{line.company, productId}];
        produced.first += lot.weight;
        produced.second += 1;
    }

    if (redeboned) {
        // The box went back into the deboning room and was weighed in again.
        const auto &raw = Catalog::product(table.rawMaterial);
        // Recorded 0.01 day, about 14 minutes, after the cancellation, on the order whose lots are
        // being written. The product is the box's own and ID_LOTE_ENTRADA points back to it. Hook,
        // trolley and bar are null, as a box does not hang.
        writer(QStringLiteral("TALQO_PEC.PESAGEM_DESOSSA"), weighingColumns())
                .write({integer(m_nextWeighing++), integer(m_nextOrder - 1), integer(productId),
                        date(cancelled.real + 0.01), idOrNull(lot.location), text(lot.user),
                        num(lot.weight), Value::null(), Value::null(), Value::null(),
                        num(raw.hookTare), num(raw.trolleyTare), integer(lot.id)});
    }
    if (inventory)
        writer(QStringLiteral("TALQO_PCP.INVENTARIO_CANCELADAS"),
               {"ID_LOTE_ENTRADA", "DATA_INVENTARIO", "USUARIO"})
                .write({integer(lot.id), date(cancelled.real), text(QStringLiteral("ANA.SOUZA"))});
}

// Lots sent back the day before are relabelled, a little lighter after trimming; now and then
// the reprocessing itself is reversed later.
void Plant::writeReprocessing(const DayPlan &plan)
{
    // Takes the list and leaves it empty in one step, so each lot is relabelled exactly once. Lots
    // from a Saturday wait until Monday.
    const QVector<Lot> pending = std::exchange(m_toReprocess, {});
    for (const Lot &previous : pending) {
        const double hour = m_random.uniform(6.0, 10.0);
        const double weight = rounded(previous.weight * m_random.uniform(0.9, 0.99), 2);
        // The new lot has its own key and names the old one in ID_LOTE_ANTERIOR, while table,
        // item, line, tare and pieces carry over. It is flagged as reprocessing and not as
        // production, and it is not added to m_producedToday, so the same meat does not enter
        // stock twice.
        QVector<Value> values = {integer(m_nextLot++),
                                 integer(previous.product),
                                 integer(Catalog::warehouse(previous.company, 'A')),
                                 integer(Catalog::Reprocessamento),
                                 integer(previous.table),
                                 integer(previous.item),
                                 integer(previous.line),
                                 idOrNull(previous.location),
                                 date(plan.day),
                                 date(at(plan.day, hour)),
                                 Value::null(),
                                 integer(0),
                                 integer(0),
                                 integer(1),
                                 integer(0),
                                 integer(plan.last ? 0 : 1),
                                 integer(previous.id),
                                 num(weight),
                                 num(previous.tare),
                                 integer(previous.pieces),
                                 text(previous.user)};
        // Skipping the last day keeps the reversal, dated the day after, within the period.
        if (!plan.last && m_random.chance(0.1)) {
            values.removeAt(ReprintColumn);
            values[ReprintColumn] = integer(0); // now EXPEDIDO: a reversed lot is not shipped
            values << date(plan.day + 1 + m_random.uniform(0.3, 0.6))
                   << text(QStringLiteral("SUPERVISOR.PCP"));
            writer(QStringLiteral("TALQO_PCP.LOTE_ENTRADA_ESTORNO"), reversedLotColumns())
                    .write(values);
        } else {
            writer(QStringLiteral("TALQO_PCP.LOTE_ENTRADA"), lotColumns()).write(values);
        }
    }
}

// Writes weighings of three products that are recorded without table, order or lot, for each
// company in proportion to its size. They join the day's production through m_producedToday.
void Plant::writeProductWeighings(const DayPlan &plan)
{
    static const int products[] = {7001, 7002, 7003};
    for (const auto &company : Catalog::companies()) {
        const double perDay = company.code == 1 ? 30 : company.code == 2 ? 22 : 12;
        // May be zero at a small scale. The loop then does not run, so the division by count below
        // is never reached.
        const int count = scaled(perDay * plan.volume);
        const QString user = company.code == 1 ? QStringLiteral("OPERADOR.D03")
                : company.code == 2            ? QStringLiteral("OPERADOR.D04")
                                               : QStringLiteral("OPERADOR.D06");
        for (int i = 0; i < count; ++i) {
            const auto &p = Catalog::product(products[m_random.between(0, 2)]);
            // The weighings share the span from 6:00 to 16:00, or to 10:00 on the last day, one in
            // each equal slot, so they are in time order.
            const double moment = at(
                    plan.day, 6.0 + (plan.last ? 4.0 : 10.0) * (i + m_random.uniform()) / count);
            Value reversal = Value::null();
            if (m_random.chance(0.015))
                reversal = date(m_random.chance(0.5) || plan.last
                                        ? moment + 0.02
                                        : plan.day + m_random.between(1, 3) + 0.4);
            const double weight = rounded(m_random.normalWithin(p.boxKg, p.deviation, 5, 80), 1);
            writer(QStringLiteral("TALQO_PCP.PESAGEM_PRODUTO"),
                   {"ID_PESAGEM_PRODUTO", "SEQUENCIAL_PRODUTO", "ID_PARAMETRO_LOTE",
                    "CODIGO_EMPRESA", "DATA_MOVIMENTO", "DATA_ESTORNO", "PESO", "TARA",
                    "QUANTIDADE_PECAS", "USUARIO"})
                    .write({integer(m_nextProductWeighing++), integer(p.sequencial),
                            integer(Catalog::PesagemProdutos), integer(company.code), date(moment),
                            reversal, num(weight), num(rounded(m_random.uniform(2.8, 3.4), 2)),
                            integer(1), text(user)});
            auto &produced = m_producedToday[{company.code, p.sequencial}];
            produced.first += weight;
            produced.second += 1;
        }
    }
}

// Stock movements: the day's production into the finished-goods store, bones and tallow from the
// deboning into the by-products store, and sales out of both.
void Plant::writeStock(const DayPlan &plan)
{
    auto &movimento = writer(QStringLiteral("TALQO_MAT.MOVIMENTO_ESTOQUE"),
                             {"ID_MOVIMENTO_ESTOQUE", "SEQUENCIAL_MATERIAL", "CODIGO_MATERIAL",
                              "CODIGO_ALMOXARIFADO", "CODIGO_TIPO_MOVIMENTACAO", "DATA_MOVIMENTO",
                              "DATA_SALDO", "QUANTIDADE", "QUANTIDADE2", "DOCUMENTO"});
    // Writes one movement. The key is the number of rows so far plus one, and both uses of the
    // count are read before the row is added, so the document number agrees with the key: the 15th
    // movement of type 7 is 7/15.
    auto move = [&](const QString &material, int warehouse, int type, double moment, double kg,
                    double pieces) {
        movimento.write({integer(movimento.count() + 1),
                         integer(m_materialSequence.value(material)), text(material),
                         integer(warehouse), integer(type), date(moment), date(plan.day),
                         num(rounded(kg, 3)), num(pieces),
                         text(QStringLiteral("%1/%2").arg(type).arg(movimento.count() + 1))});
    };
    for (const auto &[key, produced] : m_producedToday.asKeyValueRange()) {
        const auto &p = Catalog::product(key.second);
        move(p.material, Catalog::warehouse(key.first, 'A'), Catalog::EntradaProducao,
             at(plan.day, 22.5), produced.first, produced.second);
        // Sales happen on about 40% of days and take 1.2 to 2.2 times that day's production. That
        // averages 0.4 * 1.7 = 0.68 of what comes in, so stock tends to build up slowly instead of
        // running negative.
        if (!plan.last && m_random.chance(0.4))
            move(p.material, Catalog::warehouse(key.first, 'A'), Catalog::SaidaVenda,
                 at(plan.day, 23.0), produced.first * m_random.uniform(1.2, 2.2),
                 std::round(produced.second * 1.5));
    }
    for (const auto &[company, inputKg] : m_companyInputKg.asKeyValueRange()) {
        const int store = Catalog::warehouse(company, 'S');
        // Each product with its share of the deboned weight: 10000 kg of input yields about 1650
        // kg of 4001 and 450 kg of 4002.
        for (const auto &[product, share] : {std::pair {4001, 0.165}, std::pair {4002, 0.045}}) {
            const auto &p = Catalog::product(product);
            const int loads = m_random.between(1, 3);
            // The amount is split over one to three loads at 12:00, 16:00 and 20:00, each varying
            // by a tenth. Dividing by loads keeps the day's total near the share however many
            // there are.
            for (int i = 0; i < loads; ++i)
                move(p.material, store, Catalog::EntradaSubprodutos, at(plan.day, 12.0 + 4 * i),
                     inputKg * share * m_random.uniform(0.9, 1.1) / loads, 0);
            // On about half the days 1.5 to 2 times the day's amount leaves, or 0.875 of the input
            // on average.
            if (!plan.last && m_random.chance(0.5))
                move(p.material, store, Catalog::SaidaGraxaria, at(plan.day, 20.0),
                     inputKg * share * m_random.uniform(1.5, 2.0), 0);
        }
    }
}

// Gives every active product one cost per day, each a small random step from the day before.
void Plant::writeCosts(const DayPlan &plan)
{
    auto &custo = writer(QStringLiteral("TALQO_PCP.CUSTO_PRODUTO"),
                         {"SEQUENCIAL_PRODUTO", "DATA", "VALOR"});
    for (const auto &p : Catalog::products()) {
        if (!p.active)
            continue;
        // A reference into the map, so the new cost is kept for the next day. It stays unrounded
        // there and only the stored value has two decimals; otherwise rounding would swallow small
        // daily steps.
        double &cost = m_cost[p.sequencial];
        // The average rise of 0.05% a day adds up to about 16% over 300 working days. The floor of
        // 0.5 keeps a cheap product from drifting towards zero.
        cost = std::max(0.5, cost * (1.0 + m_random.normal(0.0005, 0.004)));
        custo.write({integer(p.sequencial), date(plan.day), num(rounded(cost, 2))});
    }
}

// To be called after all rows are written. The key counters already point at the next free key,
// while the movements, numbered by their row count, need one added.
QList<std::pair<QString, qint64>> Plant::nextKeys()
{
    const auto counted = [this](const QString &table) {
        auto it = m_writers.find(table);
        return it == m_writers.end() ? 0 : it->second->count();
    };
    return {
            {QStringLiteral("TALQO_PCP.SEQ_TABELA_PCP"), m_nextTable},
            {QStringLiteral("TALQO_PCP.SEQ_ITEM_TABELA_PCP"), m_nextItem},
            {QStringLiteral("TALQO_PCP.SEQ_ORDEM_PRODUCAO"), m_nextOrder},
            {QStringLiteral("TALQO_PCP.SEQ_LOTE_ENTRADA"), m_nextLot},
            {QStringLiteral("TALQO_PEC.SEQ_PESAGEM_DESOSSA"), m_nextWeighing},
            {QStringLiteral("TALQO_PCP.SEQ_PESAGEM_PRODUTO"), m_nextProductWeighing},
            {QStringLiteral("TALQO_MAT.SEQ_MOVIMENTO_ESTOQUE"),
             counted(QStringLiteral("TALQO_MAT.MOVIMENTO_ESTOQUE")) + 1},
    };
}

} // namespace

DemoRowSink::~DemoRowSink() = default;

// Keeps only a pointer to the connection, which must outlive the generator.
DemoDataGenerator::DemoDataGenerator(engine::Connection &connection, const Options &options)
    : m_connection(&connection), m_options(options)
{
}

// For writing to another sink: writeRows does not use the connection, while generate requires one.
DemoDataGenerator::DemoDataGenerator(const Options &options) : m_options(options) {}

// Runs a fresh Plant against the sink and then keeps its counts and next keys. If writing throws,
// both stay empty instead of describing a partial run.
void DemoDataGenerator::writeRows(DemoRowSink &sink)
{
    m_counts.clear();
    m_nextKeys.clear();
    // A scale of zero or less means no demo data at all, not even the registers.
    if (m_options.scale <= 0)
        return;
    Plant plant(sink, m_options);
    plant.writeRegisters();
    plant.writeProduction();
    m_nextKeys = plant.nextKeys();
    m_counts = plant.counts();
}

void DemoDataGenerator::generate()
{
    m_counts.clear();
    // Tested before the connection, so an empty run returns quietly even when there is no
    // database.
    if (m_options.scale <= 0)
        return;
    if (!m_connection)
        throw engine::EngineError(20000, QStringLiteral("DemoDataGenerator::generate needs a database"));
    engine::Connection &connection = *m_connection;
    // Bulk writing: a page cache large enough that the indexes of the big tables stay in memory.
    sqlite3_exec(connection.handle(), "PRAGMA cache_size = -262144", nullptr, nullptr, nullptr);
    // Rows and sequences belong to the same transaction, so committed rows never come with
    // sequences still at their old values. A single transaction also spares SQLite a commit for
    // every row.
    Transaction transaction(connection);
    EngineRowSink sink(connection);
    writeRows(sink);
    for (const auto &[name, next] : m_nextKeys) {
        // A sequence is replaced to move its start. After 500 lots the next key is 501, and START
        // WITH 501 lets the first default key follow directly.
        connection.execute(QStringLiteral("DROP SEQUENCE %1").arg(name));
        connection.execute(QStringLiteral("CREATE SEQUENCE %1 START WITH %2 INCREMENT BY 1").arg(name).arg(next));
    }
    transaction.commit();
    // Planner statistics, so that the statements over a large plant choose their indexes by the
    // real sizes of the tables rather than by SQLite's guesses.
    sqlite3_exec(connection.handle(), "ANALYZE", nullptr, nullptr, nullptr);
}

// A fixed list of the tables Plant writes to, kept by hand. A table added to one of the writers
// must be added here as well. Unlike the counts, it also names tables that received no rows in a
// run.
const QStringList &DemoDataGenerator::tables()
{
    static const QStringList all = {
            QStringLiteral("TALQO.USUARIO_EMPRESA"),
            QStringLiteral("TALQO_FIS.EMPRESA"),
            QStringLiteral("TALQO_MAT.ALMOXARIFADO"),
            QStringLiteral("TALQO_MAT.MATERIAL"),
            QStringLiteral("TALQO_MAT.MOVIMENTO_ESTOQUE"),
            QStringLiteral("TALQO_MAT.TIPO_MOVIMENTACAO"),
            QStringLiteral("TALQO_PCP.CUSTO_PRODUTO"),
            QStringLiteral("TALQO_PCP.FAMILIA"),
            QStringLiteral("TALQO_PCP.GRUPO"),
            QStringLiteral("TALQO_PCP.INVENTARIO_CANCELADAS"),
            QStringLiteral("TALQO_PCP.ITEM_TABELA_PCP"),
            QStringLiteral("TALQO_PCP.LINHA_PRODUCAO"),
            QStringLiteral("TALQO_PCP.LOCAL_PRODUCAO"),
            QStringLiteral("TALQO_PCP.LOTE_ENTRADA"),
            QStringLiteral("TALQO_PCP.LOTE_ENTRADA_ESTORNO"),
            QStringLiteral("TALQO_PCP.ORDEM_PRODUCAO"),
            QStringLiteral("TALQO_PCP.PARAMETROS"),
            QStringLiteral("TALQO_PCP.PARAMETRO_LOTE"),
            QStringLiteral("TALQO_PCP.PESAGEM_PRODUTO"),
            QStringLiteral("TALQO_PCP.TABELA_PCP"),
            QStringLiteral("TALQO_PCP.USUARIO_LINHA_PRODUCAO"),
            QStringLiteral("TALQO_PEC.PESAGEM_DESOSSA"),
            QStringLiteral("TALQO_VEN.PRODUTO"),
    };
    return all;
}

// Adds up the counts of the last run, and gives zero before the first one or after a run with no
// scale.
qint64 DemoDataGenerator::totalRows() const
{
    qint64 total = 0;
    for (qint64 n : m_counts)
        total += n;
    return total;
}

} // namespace talqo::suitedb
