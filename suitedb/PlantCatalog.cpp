/*
 * Holds the plant's fixed master data as tables in code, from companies and lines to products,
 * warehouses and movement types. Each list is built on its first call and then handed out by const
 * reference, so callers share one copy. Rows refer to one another by number or by named constant,
 * so a renumbered row has to be changed wherever its number is repeated. The lookups at the end
 * scan these lists and return the first match, or throw std::out_of_range when there is none.
 */
#include "PlantCatalog.h"

#include <stdexcept>

namespace talqo::suitedb {

namespace {
// Decodes the literals as UTF-8, so accented letters such as those in "FRIGORÍFICO" arrive as
// single characters whatever the system's locale. The source file has to stay in UTF-8 for that.
QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}
} // namespace

// warehouses() builds its rows from these codes: a company added here gets its three warehouses
// without another edit, and a changed code changes theirs. Codes must stay unique, or warehouse()
// would find only the first company's rows.
const QVector<PlantCatalog::Company> &PlantCatalog::companies()
{
    static const QVector<Company> list = {
            {1, s("FRIGORÍFICO BOI DOURADO LTDA"), s("BOI DOURADO"), s("03.512.884/0001-40"),
             s("Campo Grande"), s("MS"), 1},
            {2, s("FRIGOSUL ALIMENTOS S.A."), s("FRIGOSUL"), s("07.220.415/0001-09"),
             s("Rondonópolis"), s("MT"), 0},
            {3, s("CARNES VALE DO ARAGUAIA LTDA"), s("VALE DO ARAGUAIA"), s("11.904.372/0001-85"),
             s("Barra do Garças"), s("MT"), -1},
    };
    return list;
}

const QVector<PlantCatalog::Line> &PlantCatalog::lines()
{
    static const QVector<Line> list = {
            {1,
             1,
             s("DESOSSA 01 - TRASEIRO"),
             'D',
             520,
             {1},
             1,
             {s("OPERADOR.D01"), s("OPERADOR.D02")},
             2},
            {2, 1, s("DESOSSA 02 - DIANTEIRO"), 'D', 460, {2}, 2, {s("OPERADOR.D03")}, 1},
            {3, 1, s("ABATE BOVINO"), 'A', 0, {}, 0, {}, 1},
            {4, 1, s("TRIPARIA E MIÚDOS"), 'M', 0, {}, 0, {}, 1},
            {5, 2, s("DESOSSA 01"), 'D', 400, {1, 2}, 0, {s("OPERADOR.D04")}, 1},
            {6, 2, s("DESOSSA 02 - EXPORTAÇÃO"), 'D', 240, {1}, 0, {s("OPERADOR.D05")}, 1},
            {7, 2, s("ABATE BOVINO"), 'A', 0, {}, 0, {}, 1},
            {8, 3, s("DESOSSA"), 'D', 300, {2, 1}, 0, {s("OPERADOR.D06")}, 1},
            {9, 1, s("EXPEDIÇÃO"), 'E', 0, {}, 0, {}, 1},
    };
    return list;
}

// Names repeat: rows 4 and 5 are both "SALA DE DESOSSA" and differ in their numbers, so a location
// cannot be told by its name alone.
const QVector<PlantCatalog::Location> &PlantCatalog::locations()
{
    static const QVector<Location> list = {
            {1, s("SALA DE DESOSSA A"), 1},        {2, s("SALA DE DESOSSA B"), 1},
            {3, s("SALA DE CORTES ESPECIAIS"), 1}, {4, s("SALA DE DESOSSA"), 2},
            {5, s("SALA DE DESOSSA"), 3},
    };
    return list;
}

// The values 9001 to 9004 are also product numbers, those of the MateriaPrima rows in products().
// Families 4 and 6 have 0 there, which is no product: product(0) throws, so test for 0 before
// looking it up.
const QVector<PlantCatalog::Family> &PlantCatalog::families()
{
    static const QVector<Family> list = {
            {1, 10, s("DESOSSA TRASEIRO"), 79.5, true, 9001, 3},
            {2, 20, s("DESOSSA DIANTEIRO"), 73.5, true, 9002, 0},
            {3, 30, s("DESOSSA PONTA DE AGULHA"), 68.0, true, 9003, 0},
            {4, 40, s("SUBPRODUTOS DA DESOSSA"), -1, true, 0, 0},
            {5, 50, s("DESOSSA VACA EXPORTAÇÃO"), 76.0, false, 9004, 0},
            {6, 60, s("CORTES PORCIONADOS"), 92.0, false, 0, 0},
    };
    return list;
}

// The second value matches the first value of a row in families(): group Traseiro has 1, while
// OssosSebo, Retalhos and AparasPesadas all have 4. MateriaPrima has 0, which no family row starts
// with. OssosSebo is the only group that names a movement type, EntradaSubprodutos, so that type
// must stay in movementTypes() as long as the group uses it.
const QVector<PlantCatalog::Group> &PlantCatalog::groups()
{
    static const QVector<Group> list = {
            {Traseiro, 1, s("CORTES DO TRASEIRO"), 'P', 0},
            {Dianteiro, 2, s("CORTES DO DIANTEIRO"), 'P', 0},
            {PontaAgulha, 3, s("CORTES DA PONTA DE AGULHA"), 'P', 0},
            {OssosSebo, 4, s("OSSOS E SEBO"), 'M', EntradaSubprodutos},
            {Retalhos, 4, s("RETALHOS E CARNE INDUSTRIAL"), 'P', 0},
            {MateriaPrima, 0, s("MATÉRIA-PRIMA DA DESOSSA"), 'P', 0},
            {AparasPesadas, 4, s("APARAS E GORDURAS PESADAS"), 'P', 0},
    };
    return list;
}

// A share of 0.020 means 20 kg of product 1001 for every 1000 kg of input. The shares of the
// Traseiro rows add up to 0.663, those of Dianteiro to 0.625 and those of PontaAgulha to 0.630, so
// raising one cut without lowering another raises the whole group's output. Rows with share 0 take
// no part in that sum. The four MateriaPrima rows end with two extra values; the other rows stop
// earlier and get the struct's defaults for them.
const QVector<PlantCatalog::Product> &PlantCatalog::products()
{
    // share: of the family's input weight; boxKg/deviation: box net weight; pieceKg: one piece.
    static const QVector<Product> list = {
            {1001, s("1001"), s("PICANHA BOVINA RESFRIADA"), Traseiro, s("M1001"), 0.020, 18.0, 1.1,
             1.25, 64.90, 'U', true},
            {1002, s("1002"), s("ALCATRA MIOLO BOVINA RESFRIADA"), Traseiro, s("M1002"), 0.065,
             21.0, 1.4, 4.10, 42.50, 'U', true},
            {1003, s("1003"), s("MAMINHA BOVINA RESFRIADA"), Traseiro, s("M1003"), 0.022, 18.5, 1.2,
             1.10, 39.80, 'U', true},
            {1004, s("1004"), s("FRALDINHA BOVINA RESFRIADA"), Traseiro, s("M1004"), 0.023, 19.0,
             1.3, 1.05, 33.90, 'U', true},
            {1005, s("1005"), s("CONTRAFILÉ BOVINO RESFRIADO"), Traseiro, s("M1005"), 0.095, 24.0,
             1.5, 4.80, 45.70, 'U', true},
            {1006, s("1006"), s("FILÉ MIGNON BOVINO RESFRIADO"), Traseiro, s("M1006"), 0.033, 20.0,
             1.2, 1.90, 79.90, 'U', true},
            {1007, s("1007"), s("CAPA DE FILÉ BOVINA RESFRIADA"), Traseiro, s("M1007"), 0.020, 22.0,
             1.6, 2.30, 30.20, 'U', true},
            {1008, s("1008"), s("PATINHO BOVINO RESFRIADO"), Traseiro, s("M1008"), 0.090, 24.0, 1.5,
             4.60, 34.60, 'U', true},
            {1009, s("1009"), s("COXÃO MOLE BOVINO RESFRIADO"), Traseiro, s("M1009"), 0.120, 25.0,
             1.5, 8.20, 36.40, 'U', true},
            {1010, s("1010"), s("COXÃO DURO BOVINO RESFRIADO"), Traseiro, s("M1010"), 0.080, 25.0,
             1.5, 5.90, 33.10, 'U', true},
            {1011, s("1011"), s("LAGARTO BOVINO RESFRIADO"), Traseiro, s("M1011"), 0.045, 22.0, 1.4,
             2.20, 33.50, 'U', true},
            {1012, s("1012"), s("MÚSCULO TRASEIRO BOVINO RESFRIADO"), Traseiro, s("M1012"), 0.050,
             22.0, 1.4, 2.60, 27.30, 'U', true},
            {1099, s("1099"), s("PICANHA BOVINA MATURADA"), Traseiro, s("M1099"), 0.0, 16.0, 1.0,
             1.30, 89.90, 'U', false},
            {2001, s("2001"), s("ACÉM BOVINO RESFRIADO"), Dianteiro, s("M2001"), 0.180, 25.0, 1.5,
             6.10, 26.90, 'U', true},
            {2002, s("2002"), s("MIOLO DA PALETA BOVINA RESFRIADA"), Dianteiro, s("M2002"), 0.140,
             22.0, 1.5, 3.70, 28.40, 'U', true},
            {2003, s("2003"), s("PEITO BOVINO RESFRIADO"), Dianteiro, s("M2003"), 0.090, 24.0, 1.6,
             5.50, 24.10, 'U', true},
            {2004, s("2004"), s("CUPIM BOVINO RESFRIADO"), Dianteiro, s("M2004"), 0.035, 20.0, 1.4,
             4.30, 32.80, 'U', true},
            {2005, s("2005"), s("PESCOÇO BOVINO RESFRIADO"), Dianteiro, s("M2005"), 0.070, 25.0,
             1.6, 4.90, 19.70, 'U', true},
            {2006, s("2006"), s("MÚSCULO DIANTEIRO BOVINO RESFRIADO"), Dianteiro, s("M2006"), 0.060,
             22.0, 1.4, 2.40, 25.20, 'U', true},
            {2007, s("2007"), s("RAQUETE BOVINA RESFRIADA"), Dianteiro, s("M2007"), 0.030, 20.0,
             1.3, 1.60, 29.50, 'U', true},
            {2008, s("2008"), s("PEIXINHO BOVINO RESFRIADO"), Dianteiro, s("M2008"), 0.020, 20.0,
             1.3, 1.30, 28.10, 'U', true},
            {3001, s("3001"), s("COSTELA BOVINA EM TIRAS"), PontaAgulha, s("M3001"), 0.350, 24.0,
             1.6, 3.80, 23.40, 'U', true},
            {3002, s("3002"), s("ABA DE FILÉ BOVINA RESFRIADA"), PontaAgulha, s("M3002"), 0.120,
             22.0, 1.5, 2.10, 24.60, 'U', true},
            {3003, s("3003"), s("COSTELA JANELA BOVINA"), PontaAgulha, s("M3003"), 0.100, 25.0, 1.7,
             8.00, 21.30, 'U', true},
            {3004, s("3004"), s("MATAMBRE BOVINO RESFRIADO"), PontaAgulha, s("M3004"), 0.060, 18.0,
             1.2, 1.50, 27.70, 'U', true},
            {4001, s("4001"), s("OSSO BOVINO"), OssosSebo, s("M4001"), 0.0, 0, 0, 0, 1.35, 'P',
             true},
            {4002, s("4002"), s("SEBO BOVINO"), OssosSebo, s("M4002"), 0.0, 0, 0, 0, 3.10, 'P',
             true},
            {4003, s("4003"), s("OSSO BOVINO - GRAXARIA"), OssosSebo, s("M4001"), 0.0, 0, 0, 0,
             1.35, 'P', true},
            {5001, s("5001"), s("RETALHO BOVINO 80/20"), Retalhos, s("M5001"), 0.060, 25.0, 0.8, 0,
             21.50, 'P', true},
            {5002, s("5002"), s("RETALHO BOVINO 90/10"), Retalhos, s("M5002"), 0.030, 25.0, 0.8, 0,
             24.30, 'P', true},
            {7001, s("7001"), s("APARAS DE GORDURA BOVINA"), AparasPesadas, s("M7001"), 0.0, 38.0,
             6.0, 0, 4.20, 'P', true},
            {7002, s("7002"), s("NERVO BOVINO"), AparasPesadas, s("M7002"), 0.0, 26.0, 4.0, 0, 6.80,
             'P', true},
            {7003, s("7003"), s("CARNE INDUSTRIAL BOVINA"), AparasPesadas, s("M7003"), 0.0, 30.0,
             5.0, 0, 14.90, 'P', true},
            {9001, s("9001"), s("QUARTO TRASEIRO BOVINO"), MateriaPrima, s("M9001"), 0.0, 62.0, 7.0,
             0, 21.80, 'P', true, 0.85, 0.40},
            {9002, s("9002"), s("QUARTO DIANTEIRO BOVINO"), MateriaPrima, s("M9002"), 0.0, 52.0,
             6.0, 0, 18.90, 'P', true, 0.85, 0.40},
            {9003, s("9003"), s("PONTA DE AGULHA BOVINA"), MateriaPrima, s("M9003"), 0.0, 18.0, 3.0,
             0, 15.60, 'P', true, 0.60, 0.40},
            {9004, s("9004"), s("TRASEIRO SERROTE BOVINO"), MateriaPrima, s("M9004"), 0.0, 78.0,
             8.0, 0, 20.90, 'P', true, 0.85, 0.40},
    };
    return list;
}

// The short text in the last column is not a key: "PR" stands in four rows, so a lot's parameter
// cannot be found from it. ProducaoNormal and SobraProducao differ, apart from code and name, only
// in the fifth value, 0 against 1.
const QVector<PlantCatalog::LotParameter> &PlantCatalog::lotParameters()
{
    static const QVector<LotParameter> list = {
            {ProducaoNormal, s("PRODUÇÃO NORMAL"), 'P', 1, 0, s("PR")},
            {SobraProducao, s("SOBRA DE PRODUÇÃO"), 'P', 1, 1, s("PR")},
            {Reprocessamento, s("REPROCESSAMENTO"), 'P', 1, 0, s("RP")},
            {Reimpressao, s("REIMPRESSÃO DE ETIQUETA"), 'P', 1, 0, s("RE")},
            {PesagemProdutos, s("PESAGEM DE PRODUTOS"), 'P', 1, 0, s("PS")},
            {6, s("AMOSTRA SEM RENDIMENTO"), 'P', 0, 0, s("PR")},
            {7, s("ENTRADA POR COMPRA"), 'C', 0, 0, s("PR")},
    };
    return list;
}

const QVector<PlantCatalog::Warehouse> &PlantCatalog::warehouses()
{
    // Built once by calling the lambda on the spot. Calling companies() here is fine at any
    // moment, even during static initialization, because that list is also created on first use.
    static const QVector<Warehouse> list = [] {
        QVector<Warehouse> all;
        for (const Company &c : companies()) {
            // The code is the company's times 100 plus 1, 2 or 3, so company 2 gets 201, 202 and
            // 203. Each company has one warehouse of each kind, which makes company and kind
            // enough for warehouse() to find it.
            all.append({c.code * 100 + 1, c.code, s("CÂMARA DE PRODUTO ACABADO"), 'A'});
            all.append({c.code * 100 + 2, c.code, s("DEPÓSITO DE SUBPRODUTOS"), 'S'});
            all.append({c.code * 100 + 3, c.code, s("CÂMARA DE MATÉRIA-PRIMA"), 'M'});
        }
        return all;
    }();
    return list;
}

// The last value gives the direction, 'E' for entries and 'S' for exits. The transfer type 150 is
// listed as an entry only; it has a plain number here where the others use named constants.
const QVector<PlantCatalog::MovementType> &PlantCatalog::movementTypes()
{
    static const QVector<MovementType> list = {
            {EntradaProducao, s("ENTRADA DE PRODUÇÃO"), 'E'},
            {EntradaSubprodutos, s("ENTRADA DE PRODUÇÃO - SUBPRODUTOS"), 'E'},
            {150, s("TRANSFERÊNCIA ENTRE ALMOXARIFADOS"), 'E'},
            {SaidaVenda, s("SAÍDA POR VENDA"), 'S'},
            {SaidaGraxaria, s("SAÍDA PARA GRAXARIA"), 'S'},
    };
    return list;
}

// The reference points into the static list, so it stays valid after the call and need not be
// copied.
const PlantCatalog::Group &PlantCatalog::group(int id)
{
    for (const Group &g : groups())
        if (g.id == id)
            return g;
    // This is a standard exception, not an EngineError, so a handler for EngineError alone may not
    // catch an unknown id.
    throw std::out_of_range("unknown product group");
}

const PlantCatalog::Family &PlantCatalog::family(int id)
{
    for (const Family &f : families())
        if (f.id == id)
            return f;
    throw std::out_of_range("unknown family");
}

// Takes the numeric key, not the text code beside it in the row, and also finds product 1099, the
// one row whose flag after the 'U' or 'P' is false.
const PlantCatalog::Product &PlantCatalog::product(int sequencial)
{
    for (const Product &p : products())
        if (p.sequencial == sequencial)
            return p;
    throw std::out_of_range("unknown product");
}

// Both company and kind have to match: warehouse(2, 'S') gives 202. Kinds other than 'A', 'S' and
// 'M' throw, as does a company that is not in companies().
int PlantCatalog::warehouse(int company, char kind)
{
    for (const Warehouse &w : warehouses())
        if (w.company == company && w.kind == kind)
            return w.code;
    throw std::out_of_range("unknown warehouse");
}

} // namespace talqo::suitedb
