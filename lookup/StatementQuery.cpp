/*
 * Defines the query interface's destructor, so implementations can be deleted through it.
 */
#include "StatementQuery.h"

namespace talqo::lookup {

StatementQuery::~StatementQuery() = default;

} // namespace talqo::lookup
