/*
 * Turns an engine error text about the database file into advice for the user, in Portuguese. The
 * ORA code at the start of the message selects the wording, and an empty result tells the caller
 * that the message is not such a fault.
 */
#include "FileFaults.h"

#include "SqliteErrors.h"

#include <QRegularExpression>

namespace talqo::data {

QString FileFaults::userText(const QString &rawMessage)
{
    // Anchored at the start, so an ORA code quoted later in the message is not taken for the error
    // itself. The pattern is built once and reused by later calls.
    static const QRegularExpression code(QStringLiteral("^ORA-(\\d{5}):"));
    const QRegularExpressionMatch match = code.match(rawMessage);
    if (!match.hasMatch())
        return {};
    // The conversion is decimal and drops leading zeros: "ORA-00054:" gives 54.
    switch (match.captured(1).toInt()) {
    case engine::ErrorCode::ResourceBusy:
        // The file held by another program past the busy timeout; a row another session holds
        // (the same code) is the server's to word.
        if (!rawMessage.contains(QLatin1String(" is locked by another process")))
            return {};
        return QStringLiteral("O arquivo do banco de dados está bloqueado por outro programa. Aguarde o fim "
                              "desse programa e tente novamente.");
    case engine::ErrorCode::DatabaseFileGone:
        return QStringLiteral("O arquivo do banco de dados foi excluído ou movido enquanto estava aberto. "
                              "Recoloque o arquivo no lugar e abra o sistema novamente.");
    // Here the opening itself failed, so the advice is about existence and access rights;
    // DatabaseFileGone covers a file that vanished while in use.
    case engine::ErrorCode::CannotOpenFile:
        return QStringLiteral("Não foi possível abrir o arquivo do banco de dados. Verifique se ele existe e "
                              "se o usuário pode ler e gravar na pasta dele.");
    case engine::ErrorCode::NotASuiteDatabase:
        return QStringLiteral("O arquivo aberto não é o banco de dados da suíte (é de outro programa). "
                              "Abra o arquivo do banco de dados da suíte.");
    case engine::ErrorCode::DataBlockCorrupted:
        return QStringLiteral("O arquivo do banco de dados está danificado ou não é um banco de dados. "
                              "Restaure-o a partir de uma cópia de segurança.");
    case engine::ErrorCode::NoSpace:
        return QStringLiteral("Não há espaço em disco para gravar no banco de dados. Libere espaço no disco "
                              "e repita a operação.");
    // The folder is named along with the file because SQLite creates its journal beside the
    // database and needs to write there too.
    case engine::ErrorCode::ReadOnlyDatabase:
        return QStringLiteral("O banco de dados está somente para leitura. Dê ao usuário permissão de "
                              "gravação no arquivo e na pasta do banco de dados e repita a operação.");
    case engine::ErrorCode::FileIoError:
        return QStringLiteral("Erro de leitura ou gravação no arquivo do banco de dados. Verifique o disco; "
                              "se o erro continuar, restaure o arquivo a partir de uma cópia de segurança.");
    // Any other code gets no text here, which leaves its wording to the caller.
    default:
        return {};
    }
}

} // namespace talqo::data
