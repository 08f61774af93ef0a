#pragma once

#include <QString>
#include <QVector>

namespace talqo::suitedb {

// The fixed registers of the demo plant: companies, lines, locations, families, groups, products,
// lot parameters, warehouses and movement types, as a Brazilian beef group would keep them.
class PlantCatalog
{
public:
    struct Company
    {
        int code;
        QString name;
        QString tradeName;
        QString cnpj;
        QString city;
        QString state;
        int producaoPorLocal; // the setting's value; -1: the company has no settings row
    };
    struct Line
    {
        int id;
        int company;
        QString description;
        char process; // 'D' deboning, 'A' slaughter, 'M' offal, 'E' dispatch
        double quartersPerDay; // deboning input at scale 1; 0 for other processes
        QVector<int> families; // families deboned, taken in turn day by day
        int location; // usual production location; 0: none
        QStringList operators; // who weighs and labels on the line
        int shifts;
    };
    struct Location
    {
        int id;
        QString description;
        int company;
    };
    struct Family
    {
        int id;
        int code;
        QString description;
        double yield; // negative: none recorded
        bool active;
        int rawMaterial; // product weighed into deboning for this family; 0: none
        int secondTable; // family of a smaller table run beside it on the same line; 0: none
    };
    struct Group
    {
        int id;
        int family; // 0: none
        QString description;
        char apuracao; // 'P' by production, 'M' by material
        int movementType;
    };
    struct Product
    {
        int sequencial;
        QString code;
        QString description;
        int group;
        QString material;
        double share; // share of the input weight it takes in a deboning of its family
        double boxKg; // mean net weight of a box (raw materials: of a piece)
        double deviation; // of that weight
        double pieceKg; // mean weight of one piece; 0: pieces are not counted
        double cost; // R$ per kg
        char unit; // 'U' boxes, 'P' kilograms (production-table items)
        bool active;
        double hookTare = 0.0; // the product's own hook and trolley tares (raw materials)
        double trolleyTare = 0.0;
    };
    struct LotParameter
    {
        int id;
        QString description;
        char origin;
        int yield;
        int leftover;
        QString operation;
    };
    struct Warehouse
    {
        int code;
        int company;
        QString description;
        char kind; // 'A' finished goods, 'S' by-products, 'M' raw material
    };
    struct MovementType
    {
        int code;
        QString description;
        char direction;
    };

    static const QVector<Company> &companies();
    static const QVector<Line> &lines();
    static const QVector<Location> &locations();
    static const QVector<Family> &families();
    static const QVector<Group> &groups();
    static const QVector<Product> &products();
    static const QVector<LotParameter> &lotParameters();
    static const QVector<Warehouse> &warehouses();
    static const QVector<MovementType> &movementTypes();

    static const Group &group(int id);
    static const Family &family(int id);
    static const Product &product(int sequencial);
    static int warehouse(int company, char kind);

    // Lot parameters and movement types the generator uses.
    enum LotParameterId {
        ProducaoNormal = 1,
        SobraProducao,
        Reprocessamento,
        Reimpressao,
        PesagemProdutos
    };
    enum MovementTypeId {
        EntradaProducao = 100,
        EntradaSubprodutos = 110,
        SaidaVenda = 200,
        SaidaGraxaria = 210
    };
    // Product groups the generator uses.
    enum GroupId {
        Traseiro = 1,
        Dianteiro,
        PontaAgulha,
        OssosSebo,
        Retalhos,
        MateriaPrima,
        AparasPesadas
    };
};

} // namespace talqo::suitedb
