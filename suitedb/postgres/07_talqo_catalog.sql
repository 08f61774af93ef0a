-- What the suite's tables need of the server beyond its own types, and the catalogue that lets a
-- client compile statements for this database.

-- Every Oracle DDL statement applied to this database, in order. The server's own types lose what
-- the statements' typing needs (DATE against TIMESTAMP, CHAR(n) kept as varchar, VARCHAR2 lengths
-- in bytes, NUMBER's declared precision): a client replays these texts into an embedded catalogue.
-- Written by the same statement that runs the DDL, in its transaction; readable by every user.
CREATE TABLE IF NOT EXISTS talqo_ora.catalog_ddl (
    ordinal     bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    oracle_text text NOT NULL
);
GRANT SELECT ON talqo_ora.catalog_ddl TO PUBLIC;

-- A value assigned to a CHAR(n) column: blank-padded to n characters. A longer one is left as it
-- is, for the column's length check to refuse.
CREATE OR REPLACE FUNCTION talqo_ora.fit_char(t text, n integer) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN CASE WHEN char_length(t) < n THEN rpad(t, n) ELSE t END;

-- The length check of a VARCHAR2(n) or CHAR(n) column: n counts bytes unless the column was
-- declared in characters. Fails as Oracle does (ORA-12899, through SQLSTATE 22001) naming the
-- column, which the server's own check violation would not; true otherwise (also for NULL).
-- SQL, so that the server inlines it into the check of every row written.
CREATE OR REPLACE FUNCTION talqo_ora.check_length(t text, maximum integer, in_bytes boolean,
                                                  object_name text, column_name text)
RETURNS boolean LANGUAGE sql STABLE PARALLEL SAFE
RETURN CASE WHEN (CASE WHEN in_bytes THEN octet_length(t) ELSE char_length(t) END) > maximum
            THEN talqo_ora.raise_error('22001',
                     format('value too large for column %s.%I (actual: %s, maximum: %s)', object_name, column_name,
                            CASE WHEN in_bytes THEN octet_length(t) ELSE char_length(t) END, maximum),
                     NULL::boolean)
            ELSE true END;
