#pragma once

struct sqlite3;

namespace talqo::engine {

class Connection;
struct SessionState;

constexpr unsigned int DateSubtype = 'D';

// Registers on a SQLite connection the scalar functions that the translator's output calls, each
// keeping an Oracle semantic that SQLite lacks. The writer emits exactly these names (those that
// stand for an Oracle function are named in its OracleFunction record):
//
//   ora_concat(a, b, ...)        || : NULL only when every operand is NULL; NULL counts as '';
//                                numbers written as Oracle writes them (2, not 2.0), dates in the
//                                session's NLS date format; '' result is NULL
//   ora_div(a, b [, 1])          exact division to the server's 40 digits; NULL if either is
//                                NULL; b = 0 raises ORA-01476
//   ora_mod(a, b)                Oracle MOD (MOD(a, 0) = a)
//   ora_trunc(x [, n | 'fmt'])   numbers: toward zero at n decimals; a text format: date truncation
//   ora_round(x [, n | 'fmt'])   numbers: half away from zero; a text format: date rounding
//   ora_to_char(x, kind [, fmt]) kind 'D' date, 'N' number, '?' unknown (decided by the format:
//                                digits 0/9 mean a number); numbers as Oracle's number formats
//                                ('00' gives ' 05': sign position), dates as 'DD/MM/YYYY HH24:MI:SS'
//   ora_to_date(text [, fmt])    day count; without a format, the session's NLS date format
//   ora_to_number(text [, fmt])  with the session's NLS decimal character
//   ora_upper(s), ora_lower(s)   full Unicode case mapping (accented letters too)
//   ora_substr(s, pos [, len])   Oracle SUBSTR (pos 0 is 1, negative counts from the end; '' is NULL)
//   ora_instr(s, sub [, pos [, occ]]), ora_length(s), ora_lpad(s, n [, pad]), ora_rpad(...),
//   ora_trim(s), ora_ltrim(s [, set]), ora_rtrim(s [, set]), ora_replace(s, a [, b]),
//   ora_ceil(x), ora_floor(x), ora_sign(x), ora_power(a, b), ora_sqrt(x)
//   ora_add_months(d, n), ora_last_day(d), ora_months_between(a, b)
//   ora_sysdate([start])         start (the statement's start time, bound), else the session's
//                                clock now (SessionState::clock, else the system clock)
//   ora_user()                   the session's user
//   ora_implicit_number(v)       text assigned to a NUMBER column, read with the NLS decimal character
//   ora_implicit_date(v)         text assigned to a DATE column, read with the NLS date format
//   ora_add(a, b [, 1]), ora_sub(a, b [, 1]), ora_mul(a, b [, 1])
//                                + - * where the translator cannot tell the places: exact
//                                decimals rounded to the server's precision (20 base-100 digits);
//                                text read as a number (ORA-01722); a date operand keeps its
//                                type. With 1, a result of more digits than a double holds comes
//                                back as its exact text, for the next of these functions (or
//                                TO_CHAR, ROUND, ||, ora_compare) to read
//   ora_compare(a, b)            -1, 0 or 1 comparing exact decimals; NULL if either is NULL
//   ora_fit_number(v, p, s)      v as NUMBER(p, s) keeps it: rounded, ORA-01438 when too large
//   ora_fit_text(v, n, mode)     'V' VARCHAR2(n) / 'C' CHAR(n) of CAST (ORA-25137 when longer),
//                                'P' blank-padded to n as a CHAR(n) column stores it
//   ora_raise(code, message)     fails with ORA-code (checks that only the rows decide)
//   ora_initcap(s), ora_translate(s, from, to), ora_trim_set(s, c, 'L' | 'T' | 'B')
//   ora_regexp_like(s, p [, m]), ora_regexp_replace(s, p [, r [, pos [, occ [, m]]]]),
//   ora_regexp_substr(s, p [, pos [, occ [, m [, group]]]])  through Qt's regular expressions
//   ora_next_day(d, day), ora_extract('YEAR' | 'MONTH' | 'DAY', d)
//
// Text results are VARCHAR2 values of at most 4000 bytes: LPAD and RPAD stop there, and a longer
// concatenation fails with ORA-01489.
//   ora_server('QUALIFIED.NAME', args...)  calls a routine of ServerObjects
//
// A date result (ora_sysdate, ora_to_date, ora_trunc of a date, ...) carries the SQLite subtype
// DateSubtype while it passes from function to function, so that ora_concat and ora_to_char with
// kind '?' write it as a date. The subtype does not survive storage or arithmetic: the translator
// hands other dates to ora_to_char with kind 'D'.
//
// Aggregates, NVL (ifnull), GREATEST/LEAST (max/min), ABS, COUNT, AVG are SQLite's own.
// session: NLS settings, user and clock (must outlive db). connection: handed to server routines
// by ora_server; may be null where no routine is called (unit tests of the functions).
void registerOracleFunctions(sqlite3 *db, SessionState *session, Connection *connection);

} // namespace talqo::engine
