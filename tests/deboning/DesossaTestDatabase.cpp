#include "DesossaTestDatabase.h"

#include "Connection.h"

using namespace talqo;

DesossaTestDatabase::DesossaTestDatabase(const QStringList &statements, const QString &user)
    : m_fixture(statements)
{
    m_handle = std::make_unique<data::DatabaseHandle>(m_fixture.connect(user));
    m_database = std::make_unique<data::Database>();
    m_database->setDatabaseName(QStringLiteral("Data_Base"));
    m_database->setHandle(m_handle.get());
}

DesossaTestDatabase::~DesossaTestDatabase()
{
    m_database.reset(); // releases the handle before it goes
}

QStringList DesossaTestDatabase::plant()
{
    return {
            "INSERT INTO TALQO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'BOI "
            "DOURADO')",
            "INSERT INTO TALQO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'FRIGOSUL')",
            "INSERT INTO TALQO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'ARAGUAIA')",
            "INSERT INTO TALQO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (4, 'QUATRO')",
            "INSERT INTO TALQO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (5, 'CINCO')",
            "INSERT INTO TALQO.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('TESTE', 1)",
            "INSERT INTO TALQO.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('TESTE', 2)",
            "INSERT INTO TALQO.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('TESTE', 4)",
            "INSERT INTO TALQO.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('TESTE', 5)",
            "INSERT INTO TALQO.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('OUTRO', 3)",
            "INSERT INTO TALQO_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, "
            "TIPO_PROCESSO) VALUES (1, 1, 'DESOSSA 01', 'D')",
            "INSERT INTO TALQO_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, "
            "TIPO_PROCESSO) VALUES (2, 1, 'ABATE', 'A')",
            "INSERT INTO TALQO_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, "
            "TIPO_PROCESSO) VALUES (3, 2, 'DESOSSA SUL', 'D')",
            "INSERT INTO TALQO_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, "
            "TIPO_PROCESSO) VALUES (4, 3, 'DESOSSA VALE', 'D')",
            "INSERT INTO TALQO_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, "
            "TIPO_PROCESSO) VALUES (6, 1, 'DESOSSA NOVA', 'D')",
            "INSERT INTO TALQO_PCP.USUARIO_LINHA_PRODUCAO (ID_LINHA_PRODUCAO, USUARIO) VALUES (1, "
            "'TESTE')",
            "INSERT INTO TALQO_PCP.USUARIO_LINHA_PRODUCAO (ID_LINHA_PRODUCAO, USUARIO) VALUES (2, "
            "'TESTE')",
            "INSERT INTO TALQO_PCP.USUARIO_LINHA_PRODUCAO (ID_LINHA_PRODUCAO, USUARIO) VALUES (3, "
            "'TESTE')",
            "INSERT INTO TALQO_PCP.USUARIO_LINHA_PRODUCAO (ID_LINHA_PRODUCAO, USUARIO) VALUES (4, "
            "'TESTE')",
            "INSERT INTO TALQO_PCP.USUARIO_LINHA_PRODUCAO (ID_LINHA_PRODUCAO, USUARIO) VALUES (4, "
            "'OUTRO')",
            "INSERT INTO TALQO_PCP.USUARIO_LINHA_PRODUCAO (ID_LINHA_PRODUCAO, USUARIO) VALUES (2, "
            "'SEMLINHA')",
            "INSERT INTO TALQO.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('SEMLINHA', 1)",
            "INSERT INTO TALQO_PCP.LOCAL_PRODUCAO (ID_LOCAL_PRODUCAO, DESCRICAO) VALUES (2, 'SALA "
            "B')",
            "INSERT INTO TALQO_PCP.LOCAL_PRODUCAO (ID_LOCAL_PRODUCAO, DESCRICAO) VALUES (1, 'SALA "
            "A')",
            "INSERT INTO TALQO_PCP.PARAMETROS (CODIGO_EMPRESA, PRODUCAO_POR_LOCAL) VALUES (1, 1)",
            "INSERT INTO TALQO_PCP.PARAMETROS (CODIGO_EMPRESA, PRODUCAO_POR_LOCAL) VALUES (2, "
            "NULL)",
            "INSERT INTO TALQO_PCP.PARAMETROS (CODIGO_EMPRESA, PRODUCAO_POR_LOCAL) VALUES (4, 2)",
            "INSERT INTO TALQO_PCP.FAMILIA (ID_FAMILIA, CODIGO_FAMILIA, DESCRICAO, "
            "RENDIMENTO_TOTAL, ATIVO) VALUES (1, 10, 'DESOSSA TRASEIRO', 79.5, 1)",
            "INSERT INTO TALQO_PCP.FAMILIA (ID_FAMILIA, CODIGO_FAMILIA, DESCRICAO, "
            "RENDIMENTO_TOTAL, ATIVO) VALUES (2, 20, 'DESOSSA DIANTEIRO', 73.5, 1)",
    };
}

QStringList DesossaTestDatabase::weighings()
{
    QStringList statements = plant();
    statements << "INSERT INTO TALQO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) "
                  "VALUES (1, '1001', 'PICANHA')"
               << "INSERT INTO TALQO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) "
                  "VALUES (2, '2002', 'ACEM')"
               << "INSERT INTO TALQO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) "
                  "VALUES (3, '3003', 'MAMINHA')"
               << "INSERT INTO TALQO_PCP.TABELA_PCP (ID_TABELA_PCP, CODIGO_EMPRESA, ID_FAMILIA, "
                  "ID_LINHA_PRODUCAO) VALUES (50, 1, 1, 1)"
               << "INSERT INTO TALQO_PCP.TABELA_PCP (ID_TABELA_PCP, CODIGO_EMPRESA, ID_FAMILIA, "
                  "ID_LINHA_PRODUCAO) VALUES (51, 2, 2, 3)"
               << "INSERT INTO TALQO_PCP.ORDEM_PRODUCAO (ID_ORDEM_PRODUCAO, CODIGO_EMPRESA, "
                  "ID_TABELA_PCP, DATA) VALUES (70, 1, 50, TO_DATE('03/03/2025','DD/MM/YYYY'))"
               << "INSERT INTO TALQO_PCP.ORDEM_PRODUCAO (ID_ORDEM_PRODUCAO, CODIGO_EMPRESA, "
                  "ID_TABELA_PCP, DATA) VALUES (71, 2, 51, TO_DATE('03/03/2025','DD/MM/YYYY'))"
               << "INSERT INTO TALQO_PCP.ORDEM_PRODUCAO (ID_ORDEM_PRODUCAO, CODIGO_EMPRESA, "
                  "ID_TABELA_PCP, DATA) VALUES (72, 1, 50, TO_DATE('04/03/2025','DD/MM/YYYY'))";
    const auto weighing = [](int order, int product, const char *day, int location, double peso) {
        return QStringLiteral("INSERT INTO TALQO_PEC.PESAGEM_DESOSSA (ID_ORDEM_PRODUCAO, "
                              "SEQUENCIAL_PRODUTO, DATA_MOVIMENTO, ID_LOCAL_PRODUCAO, USUARIO, "
                              "PESO) VALUES (%1, %2, TO_DATE('%3 10:00:00','DD/MM/YYYY "
                              "HH24:MI:SS'), %4, 'OPERADOR', %5)")
                .arg(order)
                .arg(product)
                .arg(QLatin1String(day))
                .arg(location)
                .arg(peso);
    };
    statements << weighing(70, 1, "03/03/2025", 1, 60.5) << weighing(71, 2, "03/03/2025", 2, 40)
               << weighing(72, 1, "04/03/2025", 1, 61) << weighing(72, 3, "04/03/2025", 2, 12.5);
    return statements;
}

QStringList DesossaTestDatabase::lots()
{
    const auto lot = [](int produto, const char *day, double peso, const char *flags,
                        const char *values) {
        return QStringLiteral("INSERT INTO TALQO_PCP.LOTE_ENTRADA (SEQUENCIAL_PRODUTO, "
                              "CODIGO_ALMOXARIFADO, ID_PARAMETRO_LOTE, ID_TABELA_PCP, "
                              "ID_LINHA_PRODUCAO, ID_LOCAL_PRODUCAO, DATA_PRODUCAO, PESO, "
                              "QUANTIDADE, %1) VALUES (%2, 1, 1, 50, 1, 1, TO_DATE('%3', "
                              "'DD/MM/YYYY'), %4, 2, %5)")
                .arg(QLatin1String(flags))
                .arg(produto)
                .arg(QLatin1String(day))
                .arg(peso)
                .arg(QLatin1String(values));
    };
    return {"INSERT INTO TALQO_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA) VALUES (1, "
            "1)",
            "INSERT INTO TALQO_PCP.PARAMETRO_LOTE (ID_PARAMETRO_LOTE, ORIGEM, RENDIMENTO, "
            "SOBRA_PRODUCAO, OPERACAO) VALUES (1, 'P', 1, 0, 'PR')",
            lot(1, "03/03/2025", 20, "PRODUCAO", "1"),
            lot(3, "04/03/2025", 10, "PRODUCAO", "1"),
            lot(1, "03/03/2025", 15, "REPROCESSAMENTO, ID_LOTE_ANTERIOR", "1, 1"),
            lot(3, "04/03/2025", 12, "REIMPRESSAO", "1")};
}
