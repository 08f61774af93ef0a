-- talqo_ora: the behaviour of the suite's Oracle statements that PostgreSQL 15 does not have as is.
-- The statement writer for PostgreSQL calls these functions where a built-in would answer
-- differently ('' is NULL, numbers written as Oracle writes them, 40-digit division, strict
-- conversions with Oracle's error codes, dates with a time of day).
--
-- Session settings (set_config, kept per session; the suite's NLS routine sets them):
--   talqo.nls_numeric_characters  decimal then group character, default '.,'
--   talqo.nls_date_format         the model of implicit text <-> date conversions, default 'DD-MON-RR'
--   talqo.nls_date_language       'AMERICAN' (default) or 'BRAZILIAN PORTUGUESE'
--   talqo.plant_time_zone         the zone of SYSDATE, default the server's TimeZone
--
-- Errors are raised with SQLSTATE 'O' followed by four digits: 'O1722' is ORA-01722 (first digit 0
-- or 1: ORA-0nnnn), 'O2100' is ORA-20100 (first digit 2: application errors); the message is
-- Oracle's text without its "ORA-nnnnn: " prefix.

CREATE SCHEMA IF NOT EXISTS talqo_ora;
GRANT USAGE ON SCHEMA talqo_ora TO PUBLIC;

-- Raises ORA-<code> with the message; typed as its third argument so that it can stand in any
-- expression (CASE ... ELSE talqo_ora.raise_error('O1722', 'invalid number', NULL::numeric) END).
-- STABLE, not IMMUTABLE: the planner folds immutable calls of constants while planning, which
-- would raise for a branch that no row ever takes. The SQL functions that call it are STABLE for
-- the same reason, and so that the planner still inlines them.
CREATE OR REPLACE FUNCTION talqo_ora.raise_error(code text, message text, result_type anyelement)
RETURNS anyelement LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
BEGIN
    RAISE EXCEPTION USING ERRCODE = code, MESSAGE = message;
END
$$;

-- The session's decimal character (first of talqo.nls_numeric_characters).
CREATE OR REPLACE FUNCTION talqo_ora.nls_decimal() RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE
RETURN coalesce(nullif(substr(current_setting('talqo.nls_numeric_characters', true), 1, 1), ''), '.');

-- The session's group character (second of talqo.nls_numeric_characters).
CREATE OR REPLACE FUNCTION talqo_ora.nls_group() RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE
RETURN coalesce(nullif(substr(current_setting('talqo.nls_numeric_characters', true), 2, 1), ''), ',');

-- The session's date format model of implicit conversions.
CREATE OR REPLACE FUNCTION talqo_ora.nls_date_format() RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE
RETURN coalesce(nullif(current_setting('talqo.nls_date_format', true), ''), 'DD-MON-RR');

-- The session's date language: 'AMERICAN' or 'BRAZILIAN PORTUGUESE'.
CREATE OR REPLACE FUNCTION talqo_ora.nls_date_language() RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE
RETURN coalesce(nullif(upper(current_setting('talqo.nls_date_language', true)), ''), 'AMERICAN');
