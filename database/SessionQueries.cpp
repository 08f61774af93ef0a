#include "SessionQueries.h"

#include "Field.h"
#include "Query.h"

#include <stdexcept>

namespace talqo::database {

namespace {
// A query object of its own on "Data_Base"; it is freed when the routine leaves, on every path.
class SessionQuery : public data::Query
{
public:
    explicit SessionQuery(const QStringList &lines)
    {
        setDatabaseName(QStringLiteral("Data_Base"));
        setSql(lines);
    }
};

// Only the letters a to z: UpperCase leaves every other character, accented ones included.
QString upperAscii(QString text)
{
    for (QChar &c : text) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return text;
}
} // namespace

QString NomeEmpresa(double codigoEmpresa)
{
    if (codigoEmpresa <= 0)
        return QStringLiteral("<Todas>");
    SessionQuery query({QStringLiteral(
            "select RAZAO_SOCIAL NOME from TALQO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa")});
    query.paramByName(QStringLiteral("empresa")).setAsFloat(codigoEmpresa);
    query.open();
    return upperAscii(query.fieldByName(QStringLiteral("NOME"))->asString());
}

QString UsuarioAtual()
{
    SessionQuery query({QStringLiteral("select user \"USER\" from dual")});
    query.open();
    return query.fieldByName(QStringLiteral("USER"))->asString();
}

QStringList buscaCampoStatement(const QString &tabela, const QString &campoRetorno,
                                const QString &campoChave, const QString &condicao)
{
    QStringList lines {QStringLiteral("SELECT ") + campoRetorno + QStringLiteral(" FROM ") + tabela
                       + QStringLiteral(" WHERE ") + campoChave + QStringLiteral(" = :1")};
    if (!condicao.isEmpty())
        lines << QStringLiteral("AND (") + condicao + QLatin1Char(')');
    return lines;
}

data::Variant BuscaCampo(const QString &tabela, const QString &campoRetorno,
                         const QString &campoChave, const QString &condicao,
                         const data::Variant &valorChave)
{
    SessionQuery query(buscaCampoStatement(tabela, campoRetorno, campoChave, condicao));
    query.paramByName(QStringLiteral("1")).setAsString(valorChave.toString());
    query.open();
    if (query.isEmpty())
        return {};
    return query.field(0)->value();
}

data::Variant EmpresaAtual()
{
    SessionQuery query({QStringLiteral("select TALQO.PKG_TALQO.Get_Empresa EMPRESA from dual")});
    query.open();
    return data::Variant::fromInteger(query.fieldByName(QStringLiteral("EMPRESA"))->asInteger());
}

data::DateTime DataServidor()
{
    SessionQuery query({QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL")});
    query.setFieldType(QStringLiteral("Data"), data::FieldType::DateTime);
    query.open();
    return query.fieldByName(QStringLiteral("Data"))->asDateTime();
}

void LimpaClausulaIn(int chave)
{
    SessionQuery query({QStringLiteral("DELETE TALQO.CLAUSULA_IN WHERE CHAVE = :Chave")});
    query.paramByName(QStringLiteral("Chave")).setAsInteger(chave);
    query.execSQL();
}

QStringList gravaClausulaInStatement(const data::Variant &valor)
{
    QStringList lines {QStringLiteral("INSERT INTO TALQO.CLAUSULA_IN ( CHAVE , ")};
    switch (valor.type()) {
    case data::VariantType::SmallInt:
    case data::VariantType::Integer:
    case data::VariantType::Single:
    case data::VariantType::Double:
    case data::VariantType::Currency:
    case data::VariantType::Byte:
        lines << QStringLiteral("NUMERO ) ");
        break;
    case data::VariantType::DateTime:
        lines << QStringLiteral("DATA )");
        break;
    case data::VariantType::String:
        lines << QStringLiteral("CARACTER ) ");
        break;
    case data::VariantType::Null:
    case data::VariantType::Boolean:
    case data::VariantType::LargeInt:
        throw std::runtime_error(QStringLiteral("Tipo de dado inválido!").toStdString());
    }
    lines << QStringLiteral("VALUES ( :CHAVE , :DADOS )");
    return lines;
}

void GravaClausulaIn(int chave, const data::Variant &valor)
{
    SessionQuery query(gravaClausulaInStatement(valor));
    query.paramByName(QStringLiteral("CHAVE")).setAsInteger(chave);
    // Dates as the short date, with the time when it is not midnight (Variant::toString).
    query.paramByName(QStringLiteral("DADOS")).setAsString(valor.toString());
    query.execSQL();
}

QString SincronizaParametrosBDE()
{
    const QString marker = QStringLiteral("*BDE*");
    QString text;
    {
        SessionQuery query({QStringLiteral(
                "select * from talqo.talqo_session where name like '*BDE*%' order by n_value")});
        query.open();
        for (query.first(); !query.eof(); query.next()) {
            QString name = query.fieldByName(QStringLiteral("NAME"))->asString();
            name.remove(marker, Qt::CaseSensitive);
            text += name + QLatin1Char('=')
                    + query.fieldByName(QStringLiteral("C_VALUE"))->asString()
                    + QStringLiteral("\r\n");
        }
    }
    SessionQuery erase({QStringLiteral("delete talqo.talqo_session where name like '*BDE*%'")});
    erase.execSQL();
    return text;
}

} // namespace talqo::database
