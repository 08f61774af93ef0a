-- Text functions with Oracle's rules: '' is NULL in and out, positions and counts are numbers
-- truncated toward zero, negative positions count from the end.

-- LENGTH(s): the count of characters; '' and NULL give NULL.
CREATE OR REPLACE FUNCTION talqo_ora.length(s text) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN length(nullif(s, ''));

-- SUBSTR(s, position[, length]): position 0 is 1, a negative one counts from the end; a start
-- outside the text or a length below 1 gives NULL.
CREATE OR REPLACE FUNCTION talqo_ora.substr(s text, pos numeric, len numeric)
RETURNS text LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    size integer := length(s);
    p numeric := trunc(pos);
    start numeric;
    wanted numeric;
BEGIN
    IF s IS NULL OR s = '' OR pos IS NULL OR len IS NULL OR trunc(len) < 1 THEN
        RETURN NULL;
    END IF;
    IF p = 0 THEN
        p := 1;
    END IF;
    start := CASE WHEN p > 0 THEN p - 1 ELSE size + p END;
    IF start < 0 OR start >= size THEN
        RETURN NULL;
    END IF;
    wanted := least(size - start, trunc(len));
    RETURN nullif(substr(s, (start + 1)::integer, wanted::integer), '');
END
$$;

-- SUBSTR(s, position): from position to the end.
CREATE OR REPLACE FUNCTION talqo_ora.substr(s text, pos numeric)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN talqo_ora.substr(s, pos, greatest(length(s), 1));

-- INSTR(s, sub[, position[, occurrence]]): where the occurrence-th match starts, searching
-- forward from position, or backward from |position| places before the end when it is negative;
-- 0 when there is none or position is 0; an occurrence below 1 is ORA-01428.
CREATE OR REPLACE FUNCTION talqo_ora.instr(s text, sub text, pos numeric DEFAULT 1, occ numeric DEFAULT 1)
RETURNS integer LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
DECLARE
    p numeric := trunc(pos);
    n numeric := trunc(occ);
    size integer := length(s);
    subsize integer := length(sub);
    last integer;
    found integer := 0;
    at integer;
BEGIN
    IF s IS NULL OR s = '' OR sub IS NULL OR sub = '' OR pos IS NULL OR occ IS NULL THEN
        RETURN NULL;
    END IF;
    IF n < 1 THEN
        RAISE EXCEPTION USING ERRCODE = 'O1428', MESSAGE = format('argument ''%s'' is out of range', n);
    END IF;
    IF p = 0 OR subsize > size THEN
        RETURN 0;
    END IF;
    last := size - subsize; -- the last index (from 0) a match can start at
    IF p > 0 THEN
        IF p = 1 AND n = 1 THEN
            RETURN strpos(s, sub);
        END IF;
        at := (p - 1)::integer;
        WHILE at <= last LOOP
            IF substr(s, at + 1, subsize) = sub THEN
                found := found + 1;
                IF found = n THEN
                    RETURN at + 1;
                END IF;
            END IF;
            at := at + 1;
        END LOOP;
    ELSE
        at := least(last::numeric, size + p)::integer;
        WHILE at >= 0 LOOP
            IF substr(s, at + 1, subsize) = sub THEN
                found := found + 1;
                IF found = n THEN
                    RETURN at + 1;
                END IF;
            END IF;
            at := at - 1;
        END LOOP;
    END IF;
    RETURN 0;
END
$$;

-- LPAD(s, width[, fill]): s cut or filled on the left to width characters (at most 4000);
-- NULL when any argument is NULL or '' or the width is below 1.
CREATE OR REPLACE FUNCTION talqo_ora.lpad(s text, width numeric, fill text DEFAULT ' ')
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN CASE
    WHEN s = '' OR fill = '' OR trunc(width) < 1 THEN NULL
    ELSE nullif(lpad(s, least(trunc(width), 4000)::integer, fill), '')
END;

-- RPAD(s, width[, fill]): as LPAD, filled on the right.
CREATE OR REPLACE FUNCTION talqo_ora.rpad(s text, width numeric, fill text DEFAULT ' ')
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN CASE
    WHEN s = '' OR fill = '' OR trunc(width) < 1 THEN NULL
    ELSE nullif(rpad(s, least(trunc(width), 4000)::integer, fill), '')
END;

-- REPLACE(s, search[, replacement]): a NULL or '' search leaves s; a NULL replacement removes.
CREATE OR REPLACE FUNCTION talqo_ora.replace(s text, search text, replacement text DEFAULT NULL)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN CASE
    WHEN s = '' THEN NULL
    WHEN search IS NULL OR search = '' THEN s
    ELSE nullif(replace(s, search, coalesce(replacement, '')), '')
END;

-- LTRIM(s[, set]) and RTRIM(s[, set]): '' results are NULL; a NULL or '' set gives NULL.
CREATE OR REPLACE FUNCTION talqo_ora.ltrim(s text, set text DEFAULT ' ')
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN nullif(ltrim(nullif(s, ''), nullif(set, '')), '');

CREATE OR REPLACE FUNCTION talqo_ora.rtrim(s text, set text DEFAULT ' ')
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN nullif(rtrim(nullif(s, ''), nullif(set, '')), '');

-- TRANSLATE(s, from, to): NULL when any argument is NULL or ''.
CREATE OR REPLACE FUNCTION talqo_ora.translate(s text, from_set text, to_set text)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN nullif(translate(nullif(s, ''), nullif(from_set, ''), nullif(to_set, '')), '');

-- CONCAT(a, b) and a || b: NULL counts as ''; an empty result is NULL.
CREATE OR REPLACE FUNCTION talqo_ora.concat(a text, b text)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN nullif(concat(a, b), '');

-- The text of a || b || ... (concat(), where NULL counts as '') or of LISTAGG as Oracle keeps it:
-- an empty result is NULL; past 4000 bytes ORA-01489.
CREATE OR REPLACE FUNCTION talqo_ora.concat_text(t text)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE
RETURN CASE WHEN octet_length(t) > 4000
            THEN talqo_ora.raise_error('O1489', 'result of string concatenation is too long', NULL::text)
            ELSE nullif(t, '') END;

-- Oracle's match parameter (i, c, n, m, x; the last of i and c counts) as PostgreSQL's regular
-- expression flags. Oracle's '.' does not match a line break unless 'n' is given, and ^ $ match
-- at line breaks only with 'm'. ORA-01760 for any other letter.
CREATE OR REPLACE FUNCTION talqo_ora.regexp_flags(match text) RETURNS text
LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
DECLARE
    letter text;
    case_flag text := '';
    dot_all boolean := false;
    multiline boolean := false;
    extended boolean := false;
BEGIN
    FOR i IN 1 .. coalesce(length(match), 0) LOOP
        letter := substr(match, i, 1);
        CASE letter
            WHEN 'i' THEN case_flag := 'i';
            WHEN 'c' THEN case_flag := 'c';
            WHEN 'n' THEN dot_all := true;
            WHEN 'm' THEN multiline := true;
            WHEN 'x' THEN extended := true;
            ELSE RAISE EXCEPTION USING ERRCODE = 'O1760', MESSAGE = 'illegal argument for function';
        END CASE;
    END LOOP;
    RETURN case_flag
        || CASE WHEN dot_all AND multiline THEN 'w' WHEN dot_all THEN '' WHEN multiline THEN 'n' ELSE 'p' END
        || CASE WHEN extended THEN 'x' ELSE '' END;
END
$$;

-- REGEXP_REPLACE(s, pattern[, replacement[, position[, occurrence[, match]]]]): occurrence 0 (the
-- default) replaces every match from position on; a NULL or '' pattern leaves s; a NULL
-- replacement removes; position below 1 or occurrence below 0: ORA-01428.
CREATE OR REPLACE FUNCTION talqo_ora.regexp_replace(s text, pattern text, replacement text DEFAULT NULL,
    pos numeric DEFAULT 1, occ numeric DEFAULT 0, match text DEFAULT NULL)
RETURNS text LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
BEGIN
    IF s IS NULL OR s = '' THEN
        RETURN NULL;
    END IF;
    IF pattern IS NULL OR pattern = '' THEN
        RETURN s;
    END IF;
    IF trunc(pos) < 1 THEN
        RAISE EXCEPTION USING ERRCODE = 'O1428', MESSAGE = format('argument ''%s'' is out of range', trunc(pos));
    END IF;
    IF trunc(occ) < 0 THEN
        RAISE EXCEPTION USING ERRCODE = 'O1428', MESSAGE = format('argument ''%s'' is out of range', trunc(occ));
    END IF;
    IF trunc(pos) > length(s) THEN
        RETURN s;
    END IF;
    RETURN nullif(regexp_replace(s, pattern, coalesce(replacement, ''), trunc(pos)::integer, trunc(occ)::integer,
                                 talqo_ora.regexp_flags(match)), '');
END
$$;

-- REGEXP_SUBSTR(s, pattern[, position[, occurrence[, match[, group]]]]): the occurrence-th match
-- (or its group) from position on; NULL when there is none. Position or occurrence below 1, or a
-- group below 0: ORA-01428.
CREATE OR REPLACE FUNCTION talqo_ora.regexp_substr(s text, pattern text, pos numeric DEFAULT 1,
    occ numeric DEFAULT 1, match text DEFAULT NULL, grp numeric DEFAULT 0)
RETURNS text LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
BEGIN
    IF s IS NULL OR s = '' OR pattern IS NULL OR pattern = '' THEN
        RETURN NULL;
    END IF;
    IF trunc(pos) < 1 OR trunc(occ) < 1 OR trunc(grp) < 0 THEN
        RAISE EXCEPTION USING ERRCODE = 'O1428', MESSAGE = format('argument ''%s'' is out of range',
            CASE WHEN trunc(pos) < 1 THEN trunc(pos) WHEN trunc(occ) < 1 THEN trunc(occ) ELSE trunc(grp) END);
    END IF;
    IF trunc(pos) > length(s) THEN
        RETURN NULL;
    END IF;
    RETURN nullif(regexp_substr(s, pattern, trunc(pos)::integer, trunc(occ)::integer,
                                talqo_ora.regexp_flags(match), trunc(grp)::integer), '');
END
$$;

-- REGEXP_LIKE(s, pattern[, match]): NULL when s or pattern is NULL or ''.
CREATE OR REPLACE FUNCTION talqo_ora.regexp_like(s text, pattern text, match text DEFAULT NULL)
RETURNS boolean LANGUAGE sql STABLE PARALLEL SAFE
RETURN CASE WHEN s = '' OR pattern = '' THEN NULL
            ELSE regexp_like(s, pattern, talqo_ora.regexp_flags(match)) END;
