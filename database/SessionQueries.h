#pragma once

#include "DateTime.h"
#include "Variant.h"

#include <QString>
#include <QStringList>

namespace talqo::database {

// The small server queries that the windows and the module boundary share. Each runs on the
// connection "Data_Base" through a query object of its own that lives only for the call; database
// errors propagate to the caller.

// The company's name with a to z in upper case (accented letters unchanged); "<Todas>" for a code
// of 0 or less, without touching the database; empty when no company has the code.
QString NomeEmpresa(double codigoEmpresa);

// The database user of the session.
QString UsuarioAtual();

// The first column of the first row of "SELECT column FROM table WHERE keyColumn = :1" (and the
// extra condition, parenthesised, on a second line), the key bound as text; null when nothing
// matches. Table, columns and condition are program text, never text typed by a user.
data::Variant BuscaCampo(const QString &tabela, const QString &campoRetorno,
                         const QString &campoChave, const QString &condicao,
                         const data::Variant &valorChave);
QStringList buscaCampoStatement(const QString &tabela, const QString &campoRetorno,
                                const QString &campoChave, const QString &condicao);

// The session's current company as an integer variant.
data::Variant EmpresaAtual();

// The server's date and time.
data::DateTime DataServidor();

// Deletes the rows of one key of TALQO.CLAUSULA_IN.
void LimpaClausulaIn(int chave);

// Inserts one typed value under a key of TALQO.CLAUSULA_IN: numbers into NUMERO, dates into DATA,
// text into CARACTER. Any other type fails with "Tipo de dado inválido!" before the server is
// reached.
void GravaClausulaIn(int chave, const data::Variant &valor);
QStringList gravaClausulaInStatement(const data::Variant &valor);

// The connection parameters that the host left as "*BDE*" rows of talqo.talqo_session, as
// NAME=VALUE lines each ended by CR LF in ascending n_value; the rows are deleted afterwards.
QString SincronizaParametrosBDE();

} // namespace talqo::database
