#include "Expr.h"

#include "SelectStatement.h"

namespace talqo::engine {

Expr::Expr(ExprKind k) : kind(k) { }

Expr::~Expr() = default;

} // namespace talqo::engine
