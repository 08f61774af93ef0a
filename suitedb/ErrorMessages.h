#pragma once

#include "Value.h"

#include <QString>

namespace talqo::engine {
class Connection;
}

namespace talqo::suitedb {

// TALQO.PKG_ERRO.MENSAGEM_ERRO: turns a raw server error message into the text shown to the user.
// A known server code (the first "ORA-nnnnn" in the text) gives its message from
// TALQO.MENSAGEM_ERRO; an application error (codes 20000 to 20999) gives its own message without
// the code; anything else comes back as it is. A null message gives null.
class ErrorMessages
{
public:
    static void registerRoutines();

    // The first ORA-nnnnn code of a raw message; -1 when there is none.
    static int errorCode(const QString &rawMessage);
    static engine::Value mensagemErro(engine::Connection &connection,
                                      const engine::Value &rawMessage);
};

} // namespace talqo::suitedb
