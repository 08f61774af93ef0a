-- Dates: Oracle's DATE is timestamp(0) without time zone. Arithmetic in days with fractions,
-- TRUNC/ROUND to a unit, the calendar functions, and TO_CHAR/TO_DATE with Oracle's format models,
-- strict as Oracle reads them.

-- date + n (n days, fractions of a day included): the time to the millisecond, so that
-- TRUNC(d) + 0.9999 is 23:59:51.36 and a stored 23:59:51 is before it, as on Oracle.
CREATE OR REPLACE FUNCTION talqo_ora.date_add(d timestamp, n numeric) RETURNS timestamp
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN d + make_interval(days => trunc(n)::integer,
                         secs => round((n - trunc(n)) * 86400, 3)::double precision);

-- date - n.
CREATE OR REPLACE FUNCTION talqo_ora.date_sub(d timestamp, n numeric) RETURNS timestamp
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN talqo_ora.date_add(d, -n);

-- date - date: the days between them as a number, fractions divided as Oracle divides.
CREATE OR REPLACE FUNCTION talqo_ora.date_diff(a timestamp, b timestamp) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE
RETURN talqo_ora.div(extract(epoch FROM a - b), 86400);

-- SYSDATE: the time the statement started, in the plant's time zone (talqo.plant_time_zone, else
-- the server's TimeZone), truncated to the second; one reading for the whole statement.
CREATE OR REPLACE FUNCTION talqo_ora.sysdate() RETURNS timestamp
LANGUAGE sql STABLE PARALLEL SAFE
RETURN date_trunc('second', statement_timestamp() AT TIME ZONE
                  coalesce(nullif(current_setting('talqo.plant_time_zone', true), ''),
                           current_setting('TimeZone')));

-- The names of the session's date language: months, then days from Sunday.
CREATE OR REPLACE FUNCTION talqo_ora.month_names() RETURNS text[]
LANGUAGE sql STABLE PARALLEL SAFE
RETURN CASE talqo_ora.nls_date_language()
    WHEN 'BRAZILIAN PORTUGUESE' THEN ARRAY['JANEIRO','FEVEREIRO','MARÇO','ABRIL','MAIO','JUNHO','JULHO','AGOSTO','SETEMBRO','OUTUBRO','NOVEMBRO','DEZEMBRO']
    ELSE ARRAY['JANUARY','FEBRUARY','MARCH','APRIL','MAY','JUNE','JULY','AUGUST','SEPTEMBER','OCTOBER','NOVEMBER','DECEMBER']
END;

CREATE OR REPLACE FUNCTION talqo_ora.day_names() RETURNS text[]
LANGUAGE sql STABLE PARALLEL SAFE
RETURN CASE talqo_ora.nls_date_language()
    WHEN 'BRAZILIAN PORTUGUESE' THEN ARRAY['DOMINGO','SEGUNDA-FEIRA','TERÇA-FEIRA','QUARTA-FEIRA','QUINTA-FEIRA','SEXTA-FEIRA','SÁBADO']
    ELSE ARRAY['SUNDAY','MONDAY','TUESDAY','WEDNESDAY','THURSDAY','FRIDAY','SATURDAY']
END;

-- A date format model read into its elements (kind: the element, LIT for punctuation and quoted
-- text; letter case U, C or L of names). ORA-01821 for anything that is not a date element.
CREATE OR REPLACE FUNCTION talqo_ora.date_model(model text,
    OUT kinds text[], OUT texts text[], OUT quoted boolean[], OUT cases text[])
LANGUAGE plpgsql STABLE STRICT PARALLEL SAFE AS $$
DECLARE
    -- Longest first where one keyword begins another.
    keywords CONSTANT text[] := ARRAY['SYYYY','YYYY','YYY','YY','Y','RRRR','RR','IYYY','IYY','IY',
        'SCC','CC','MONTH','MON','MM','MI','RM','WW','IW','W','DDD','DD','DAY','DY','D','J','HH24',
        'HH12','HH','SSSSS','SS','A.M.','P.M.','AM','PM','FM','FX','Q'];
    upper_model text := upper(model);
    i integer := 1;
    n integer := length(model);
    c text;
    k text;
    e integer;
    original text;
    matched boolean;
BEGIN
    kinds := '{}'; texts := '{}'; quoted := '{}'; cases := '{}';
    WHILE i <= n LOOP
        c := substr(model, i, 1);
        IF c = '"' THEN
            e := strpos(substr(model, i + 1), '"');
            IF e = 0 THEN
                RAISE EXCEPTION USING ERRCODE = 'O1821', MESSAGE = 'date format not recognized';
            END IF;
            kinds := kinds || 'LIT'::text;
            texts := texts || substr(model, i + 1, e - 1);
            quoted := quoted || true;
            cases := cases || 'U'::text;
            i := i + e + 1;
            CONTINUE;
        END IF;
        matched := false;
        FOREACH k IN ARRAY keywords LOOP
            IF substr(upper_model, i, length(k)) = k THEN
                original := substr(model, i, length(k));
                kinds := kinds || CASE k WHEN 'HH' THEN 'HH12' WHEN 'P.M.' THEN 'A.M.' WHEN 'PM' THEN 'AM' ELSE k END;
                texts := texts || k;
                quoted := quoted || false;
                cases := cases || CASE
                    WHEN substr(original, 1, 1) <> upper(substr(original, 1, 1)) THEN 'L'
                    WHEN length(original) > 1 AND substr(original, 2, 1) <> upper(substr(original, 2, 1)) THEN 'C'
                    ELSE 'U' END;
                i := i + length(k);
                matched := true;
                EXIT;
            END IF;
        END LOOP;
        IF NOT matched THEN
            IF c NOT IN (' ', '-', '/', ',', '.', ';', ':', E'\t') THEN
                RAISE EXCEPTION USING ERRCODE = 'O1821', MESSAGE = 'date format not recognized';
            END IF;
            kinds := kinds || 'LIT'::text;
            texts := texts || c;
            quoted := quoted || false;
            cases := cases || 'U'::text;
            i := i + 1;
        END IF;
    END LOOP;
END
$$;

-- A name in a letter case: U as is (upper), L lower, C each word capitalized (Segunda-Feira).
CREATE OR REPLACE FUNCTION talqo_ora.name_case(name text, letter_case text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN CASE letter_case WHEN 'L' THEN lower(name) WHEN 'C' THEN initcap(name) ELSE name END;

-- TO_CHAR(d, model) for every element of date_model.
CREATE OR REPLACE FUNCTION talqo_ora.to_char_date_model(d timestamp, model text) RETURNS text
LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
DECLARE
    m record;
    months text[] := talqo_ora.month_names();
    days text[] := talqo_ora.day_names();
    month_width integer;
    day_width integer;
    y integer := extract(year FROM d);
    mon integer := extract(month FROM d);
    dom integer := extract(day FROM d);
    doy integer := extract(doy FROM d);
    dow integer := extract(dow FROM d)::integer + 1; -- Sunday 1
    seconds integer := floor(extract(epoch FROM d - date_trunc('day', d)));
    hour integer := seconds / 3600;
    fill boolean := false;
    out text := '';
    k text;
    v integer;
    w integer;
    name text;
    roman CONSTANT text[] := ARRAY['I','II','III','IV','V','VI','VII','VIII','IX','X','XI','XII'];
BEGIN
    IF d IS NULL OR model IS NULL OR model = '' THEN
        RETURN NULL;
    END IF;
    SELECT max(length(x)) INTO month_width FROM unnest(months) x;
    SELECT max(length(x)) INTO day_width FROM unnest(days) x;
    m := talqo_ora.date_model(model);
    FOR i IN 1 .. coalesce(array_length(m.kinds, 1), 0) LOOP
        k := m.kinds[i];
        v := NULL;
        name := NULL;
        CASE k
            WHEN 'LIT' THEN out := out || m.texts[i];
            WHEN 'FM' THEN fill := NOT fill;
            WHEN 'FX' THEN NULL;
            WHEN 'SYYYY', 'YYYY', 'RRRR' THEN v := y; w := 4;
            WHEN 'YYY' THEN v := y % 1000; w := 3;
            WHEN 'YY', 'RR' THEN v := y % 100; w := 2;
            WHEN 'Y' THEN v := y % 10; w := 1;
            WHEN 'IYYY' THEN v := extract(isoyear FROM d); w := 4;
            WHEN 'IYY' THEN v := extract(isoyear FROM d)::integer % 1000; w := 3;
            WHEN 'IY' THEN v := extract(isoyear FROM d)::integer % 100; w := 2;
            WHEN 'CC', 'SCC' THEN v := (y + 99) / 100; w := 2;
            WHEN 'Q' THEN v := (mon - 1) / 3 + 1; w := 1;
            WHEN 'MM' THEN v := mon; w := 2;
            WHEN 'MON' THEN name := left(months[mon], 3); w := 3;
            WHEN 'MONTH' THEN name := months[mon]; w := month_width;
            WHEN 'RM' THEN name := roman[mon]; w := 4;
            WHEN 'WW' THEN v := (doy - 1) / 7 + 1; w := 2;
            WHEN 'IW' THEN v := extract(week FROM d); w := 2;
            WHEN 'W' THEN v := (dom - 1) / 7 + 1; w := 1;
            WHEN 'DDD' THEN v := doy; w := 3;
            WHEN 'DD' THEN v := dom; w := 2;
            WHEN 'D' THEN v := dow; w := 1;
            WHEN 'DAY' THEN name := days[dow]; w := day_width;
            WHEN 'DY' THEN name := left(days[dow], 3); w := 3;
            WHEN 'J' THEN v := to_char(d, 'J')::integer; w := 7;
            WHEN 'HH12' THEN v := CASE WHEN hour % 12 = 0 THEN 12 ELSE hour % 12 END; w := 2;
            WHEN 'HH24' THEN v := hour; w := 2;
            WHEN 'MI' THEN v := seconds / 60 % 60; w := 2;
            WHEN 'SS' THEN v := seconds % 60; w := 2;
            WHEN 'SSSSS' THEN v := seconds; w := 5;
            WHEN 'AM' THEN out := out || talqo_ora.name_case(CASE WHEN hour < 12 THEN 'AM' ELSE 'PM' END, m.cases[i]);
            WHEN 'A.M.' THEN out := out || talqo_ora.name_case(CASE WHEN hour < 12 THEN 'A.M.' ELSE 'P.M.' END, m.cases[i]);
        END CASE;
        IF v IS NOT NULL THEN
            out := out || CASE WHEN fill THEN v::text ELSE lpad(v::text, greatest(w, length(v::text)), '0') END;
        ELSIF name IS NOT NULL THEN
            name := talqo_ora.name_case(name, m.cases[i]);
            out := out || CASE WHEN fill THEN name ELSE rpad(name, greatest(w, length(name)), ' ') END;
        END IF;
    END LOOP;
    RETURN nullif(out, '');
END
$$;

-- TO_CHAR(d, model): the suite's two models through PostgreSQL's own to_char, which writes them
-- as Oracle does; any other model element by element. TO_CHAR(d) uses the session's model.
CREATE OR REPLACE FUNCTION talqo_ora.to_char(d timestamp, model text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE
RETURN CASE
    WHEN model = 'DD/MM/YYYY' THEN to_char(d, 'DD/MM/YYYY')
    WHEN model = 'DD/MM/YYYY HH24:MI:SS' THEN to_char(d, 'DD/MM/YYYY HH24:MI:SS')
    ELSE talqo_ora.to_char_date_model(d, model)
END;

CREATE OR REPLACE FUNCTION talqo_ora.to_char(d timestamp) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE
RETURN talqo_ora.to_char(d, talqo_ora.nls_date_format());

-- TO_DATE(text, model) as Oracle reads it: any punctuation matches any run of non-alphanumeric
-- characters, numbers may have fewer digits, month names or numbers either way, fields left out
-- at the end take this year and month, day 1, midnight. Errors: ORA-01821 (model), ORA-01861
-- (text does not match), ORA-01858 (a letter where digits belong), ORA-01830 (text left over),
-- ORA-01839 (a day not in its month), ORA-01841, ORA-01843, ORA-01846, ORA-01847,
-- ORA-01848, ORA-01849, ORA-01850, ORA-01851, ORA-01852, ORA-01853, ORA-01854, ORA-01855.
-- '' and NULL give NULL.
CREATE OR REPLACE FUNCTION talqo_ora.to_date(t text, model text) RETURNS timestamp
LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
DECLARE
    m record;
    today timestamp := talqo_ora.sysdate();
    pos integer := 1;
    n integer;
    k text;
    digits text;
    width integer;
    yr integer := -1; mon integer := -1; dy integer := -1; doy integer := -1; julian integer := -1;
    hr integer := -1; mi integer := 0; sec integer := 0; sod integer := -1;
    twelve boolean := false;
    pm integer := -1;
    names text[];
    best integer;
    best_len integer;
    candidate text;
    result_date date;
    seconds integer;
    cur integer;
BEGIN
    IF t IS NULL OR t = '' OR model IS NULL OR model = '' THEN
        RETURN NULL;
    END IF;
    n := length(t);
    m := talqo_ora.date_model(model);
    FOR i IN 1 .. coalesce(array_length(m.kinds, 1), 0) LOOP
        k := m.kinds[i];
        IF k = 'LIT' THEN
            IF m.quoted[i] THEN
                WHILE pos <= n AND substr(t, pos, 1) ~ '\s' LOOP pos := pos + 1; END LOOP;
                IF upper(substr(t, pos, length(m.texts[i]))) = upper(m.texts[i]) THEN
                    pos := pos + length(m.texts[i]);
                ELSE
                    RAISE EXCEPTION USING ERRCODE = 'O1861', MESSAGE = 'literal does not match format string';
                END IF;
            ELSE
                WHILE pos <= n AND substr(t, pos, 1) !~ '[[:alnum:]]' LOOP pos := pos + 1; END LOOP;
            END IF;
            CONTINUE;
        END IF;
        IF k IN ('FM', 'FX') THEN
            CONTINUE;
        END IF;
        WHILE pos <= n AND substr(t, pos, 1) ~ '\s' LOOP pos := pos + 1; END LOOP;
        IF pos > n THEN
            EXIT; -- fields left out at the end keep their defaults
        END IF;
        -- Numeric fields: up to `width` digits, at least one.
        width := CASE k
            WHEN 'YYYY' THEN 4 WHEN 'SYYYY' THEN 4 WHEN 'IYYY' THEN 4 WHEN 'RRRR' THEN 4 WHEN 'RR' THEN 4
            WHEN 'YYY' THEN 3 WHEN 'IYY' THEN 3 WHEN 'YY' THEN 2 WHEN 'IY' THEN 2 WHEN 'Y' THEN 1
            WHEN 'CC' THEN 2 WHEN 'SCC' THEN 2 WHEN 'WW' THEN 2 WHEN 'IW' THEN 2
            WHEN 'Q' THEN 1 WHEN 'W' THEN 1 WHEN 'D' THEN 1
            WHEN 'DDD' THEN 3 WHEN 'DD' THEN 2 WHEN 'J' THEN 7 WHEN 'HH12' THEN 2 WHEN 'HH24' THEN 2
            WHEN 'MI' THEN 2 WHEN 'SS' THEN 2 WHEN 'SSSSS' THEN 5
            WHEN 'MM' THEN CASE WHEN substr(t, pos, 1) ~ '[0-9]' THEN 2 END
            WHEN 'MON' THEN CASE WHEN substr(t, pos, 1) ~ '[0-9]' THEN 2 END
            WHEN 'MONTH' THEN CASE WHEN substr(t, pos, 1) ~ '[0-9]' THEN 2 END
        END;
        IF width IS NOT NULL THEN
            digits := substring(substr(t, pos, width) FROM '^[0-9]+');
            IF digits IS NULL THEN
                -- A letter where digits belong is the server's own refusal, not a format mismatch.
                IF substr(t, pos, 1) ~ '[[:alpha:]]' THEN
                    RAISE EXCEPTION USING ERRCODE = 'O1858',
                        MESSAGE = 'a non-numeric character was found where a numeric was expected';
                END IF;
                RAISE EXCEPTION USING ERRCODE = 'O1861', MESSAGE = 'literal does not match format string';
            END IF;
            pos := pos + length(digits);
            cur := digits::integer;
            CASE k
                WHEN 'YYYY', 'SYYYY', 'IYYY' THEN yr := cur;
                WHEN 'RRRR', 'RR' THEN
                    yr := cur;
                    IF length(digits) <= 2 THEN
                        -- RR: the year nearest to now within a window of a century.
                        yr := (extract(year FROM today)::integer / 100) * 100
                            + CASE WHEN extract(year FROM today)::integer % 100 < 50
                                   THEN CASE WHEN cur < 50 THEN cur ELSE cur - 100 END
                                   ELSE CASE WHEN cur < 50 THEN cur + 100 ELSE cur END END;
                    END IF;
                WHEN 'YYY', 'IYY' THEN yr := extract(year FROM today)::integer / 1000 * 1000 + cur;
                WHEN 'YY', 'IY' THEN yr := extract(year FROM today)::integer / 100 * 100 + cur;
                WHEN 'Y' THEN yr := extract(year FROM today)::integer / 10 * 10 + cur;
                WHEN 'MM', 'MON', 'MONTH' THEN mon := cur;
                WHEN 'DDD' THEN doy := cur;
                WHEN 'DD' THEN dy := cur;
                WHEN 'J' THEN julian := cur;
                WHEN 'HH12' THEN twelve := true; hr := cur;
                WHEN 'HH24' THEN hr := cur;
                WHEN 'MI' THEN mi := cur;
                WHEN 'SS' THEN sec := cur;
                WHEN 'SSSSS' THEN sod := cur;
                ELSE NULL; -- CC, Q, WW, IW, W, D: read for their form only
            END CASE;
            CONTINUE;
        END IF;
        -- Names: the longest full name or three-letter abbreviation at the position.
        names := CASE
            WHEN k IN ('MM', 'MON', 'MONTH') THEN talqo_ora.month_names()
            WHEN k = 'RM' THEN ARRAY['I','II','III','IV','V','VI','VII','VIII','IX','X','XI','XII']
            WHEN k IN ('DAY', 'DY') THEN talqo_ora.day_names()
            ELSE ARRAY['A.M.','P.M.','AM','PM'] END;
        best := 0;
        best_len := 0;
        FOR j IN 1 .. array_length(names, 1) LOOP
            FOREACH width IN ARRAY ARRAY[length(names[j]), CASE WHEN k = 'RM' THEN 0 WHEN k IN ('AM', 'A.M.') THEN 4 ELSE 3 END] LOOP
                candidate := left(names[j], width);
                IF width > best_len AND width <= length(names[j])
                   AND upper(substr(t, pos, width)) = upper(candidate) THEN
                    best := j;
                    best_len := width;
                END IF;
            END LOOP;
        END LOOP;
        pos := pos + best_len;
        IF k IN ('MM', 'MON', 'MONTH', 'RM') THEN
            IF best = 0 THEN
                RAISE EXCEPTION USING ERRCODE = 'O1843', MESSAGE = 'not a valid month';
            END IF;
            mon := best;
        ELSIF k IN ('DAY', 'DY') THEN
            IF best = 0 THEN
                RAISE EXCEPTION USING ERRCODE = 'O1846', MESSAGE = 'not a valid day of the week';
            END IF;
        ELSE
            IF best = 0 THEN
                RAISE EXCEPTION USING ERRCODE = 'O1855', MESSAGE = 'AM/A.M. or PM/P.M. required';
            END IF;
            pm := (best + 1) % 2; -- A.M. 0, P.M. 1, AM 0, PM 1
            twelve := true;
        END IF;
    END LOOP;
    WHILE pos <= n AND substr(t, pos, 1) ~ '\s' LOOP pos := pos + 1; END LOOP;
    IF pos <= n THEN
        RAISE EXCEPTION USING ERRCODE = 'O1830', MESSAGE = 'date format picture ends before converting entire input string';
    END IF;

    IF julian >= 0 THEN
        IF julian < 1721426 OR julian > 5373484 THEN -- 01/01/0001 .. 31/12/9999
            RAISE EXCEPTION USING ERRCODE = 'O1854', MESSAGE = 'julian date must be between 1 and 5373484';
        END IF;
        result_date := to_date(julian::text, 'J');
    ELSE
        IF yr < 0 THEN
            yr := extract(year FROM today);
        END IF;
        IF yr < 1 OR yr > 9999 THEN
            RAISE EXCEPTION USING ERRCODE = 'O1841', MESSAGE = '(full) year must be between -4713 and +9999, and not be 0';
        END IF;
        IF doy >= 0 THEN
            IF doy < 1 OR doy > extract(doy FROM make_date(yr, 12, 31)) THEN
                RAISE EXCEPTION USING ERRCODE = 'O1848', MESSAGE = 'day of year must be between 1 and 365 (366 for leap year)';
            END IF;
            result_date := make_date(yr, 1, 1) + (doy - 1);
        ELSE
            IF mon < 0 THEN
                mon := extract(month FROM today);
            END IF;
            IF mon < 1 OR mon > 12 THEN
                RAISE EXCEPTION USING ERRCODE = 'O1843', MESSAGE = 'not a valid month';
            END IF;
            IF dy < 0 THEN
                dy := 1;
            END IF;
            IF dy < 1 OR dy > 31 THEN
                RAISE EXCEPTION USING ERRCODE = 'O1847', MESSAGE = 'day of month must be between 1 and last day of month';
            END IF;
            -- A day that exists, but not in this month (31 April, 29 February of a common year).
            IF dy > extract(day FROM make_date(yr, mon, 1) + interval '1 month' - interval '1 day') THEN
                RAISE EXCEPTION USING ERRCODE = 'O1839', MESSAGE = 'date not valid for month specified';
            END IF;
            result_date := make_date(yr, mon, dy);
        END IF;
    END IF;
    IF sod >= 0 THEN
        IF sod > 86399 THEN
            RAISE EXCEPTION USING ERRCODE = 'O1853', MESSAGE = 'seconds in day must be between 0 and 86399';
        END IF;
        seconds := sod;
    ELSE
        IF hr < 0 THEN
            hr := CASE WHEN twelve THEN 12 ELSE 0 END;
        END IF;
        IF twelve THEN
            IF hr < 1 OR hr > 12 THEN
                RAISE EXCEPTION USING ERRCODE = 'O1849', MESSAGE = 'hour must be between 1 and 12';
            END IF;
            hr := hr % 12 + CASE WHEN pm = 1 THEN 12 ELSE 0 END;
        ELSIF hr > 23 THEN
            RAISE EXCEPTION USING ERRCODE = 'O1850', MESSAGE = 'hour must be between 0 and 23';
        END IF;
        IF mi > 59 THEN
            RAISE EXCEPTION USING ERRCODE = 'O1851', MESSAGE = 'minutes must be between 0 and 59';
        END IF;
        IF sec > 59 THEN
            RAISE EXCEPTION USING ERRCODE = 'O1852', MESSAGE = 'seconds must be between 0 and 59';
        END IF;
        seconds := hr * 3600 + mi * 60 + sec;
    END IF;
    RETURN result_date + make_interval(secs => seconds);
END
$$;

-- TO_DATE(text) and the implicit conversion of text to a date: the session's model.
CREATE OR REPLACE FUNCTION talqo_ora.to_date(t text) RETURNS timestamp
LANGUAGE sql STABLE PARALLEL SAFE
RETURN talqo_ora.to_date(t, talqo_ora.nls_date_format());

-- TO_DATE of a date is the date.
CREATE OR REPLACE FUNCTION talqo_ora.to_date(d timestamp) RETURNS timestamp
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN d;

-- The start of the period of a unit that holds d, and where ROUND turns to the next one.
CREATE OR REPLACE FUNCTION talqo_ora.date_period(d timestamp, unit text,
    OUT start timestamp, OUT next timestamp, OUT turn timestamp)
LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
DECLARE
    u text := upper(btrim(unit));
    day timestamp := date_trunc('day', d);
    first timestamp;
BEGIN
    IF u IN ('CC', 'SCC') THEN
        start := make_date((extract(year FROM d)::integer - 1) / 100 * 100 + 1, 1, 1);
        next := start + interval '100 years';
        turn := make_date(extract(year FROM start)::integer + 50, 1, 1);
        RETURN;
    ELSIF u IN ('SYYYY', 'YYYY', 'YEAR', 'SYEAR', 'YYY', 'YY', 'Y') THEN
        start := date_trunc('year', d);
        next := start + interval '1 year';
        turn := start + interval '6 months';
        RETURN;
    ELSIF u IN ('IYYY', 'IYY', 'IY', 'I') THEN
        start := date_trunc('week', make_date(extract(isoyear FROM d)::integer, 1, 4));
        next := date_trunc('week', make_date(extract(isoyear FROM d)::integer + 1, 1, 4));
    ELSIF u = 'Q' THEN
        start := date_trunc('quarter', d);
        next := start + interval '3 months';
        turn := start + interval '1 month 15 days';
        RETURN;
    ELSIF u IN ('MONTH', 'MON', 'MM', 'RM') THEN
        start := date_trunc('month', d);
        next := start + interval '1 month';
        turn := start + interval '15 days';
        RETURN;
    ELSIF u = 'WW' THEN
        start := day - ((extract(doy FROM d)::integer - 1) % 7) * interval '1 day';
        next := start + interval '7 days';
    ELSIF u = 'IW' THEN
        start := date_trunc('week', d);
        next := start + interval '7 days';
    ELSIF u = 'W' THEN
        start := day - ((extract(day FROM d)::integer - 1) % 7) * interval '1 day';
        next := start + interval '7 days';
    ELSIF u IN ('DDD', 'DD', 'J') THEN
        start := day;
        next := day + interval '1 day';
    ELSIF u IN ('DAY', 'DY', 'D') THEN
        start := day - extract(dow FROM d)::integer * interval '1 day';
        next := start + interval '7 days';
    ELSIF u IN ('HH', 'HH12', 'HH24') THEN
        start := date_trunc('hour', d);
        next := start + interval '1 hour';
    ELSIF u = 'MI' THEN
        start := date_trunc('minute', d);
        next := start + interval '1 minute';
    ELSE
        RAISE EXCEPTION USING ERRCODE = 'O1821', MESSAGE = 'date format not recognized';
    END IF;
    turn := start + (next - start) / 2;
END
$$;

-- TRUNC(d[, unit]): the start of the unit's period that holds d; the day by default.
CREATE OR REPLACE FUNCTION talqo_ora.trunc(d timestamp) RETURNS timestamp
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN date_trunc('day', d);

CREATE OR REPLACE FUNCTION talqo_ora.trunc(d timestamp, unit text) RETURNS timestamp
LANGUAGE sql STABLE PARALLEL SAFE
RETURN CASE
    WHEN d IS NULL OR unit IS NULL OR unit = '' THEN NULL
    WHEN unit = 'DD' THEN date_trunc('day', d)
    ELSE (talqo_ora.date_period(d, unit)).start
END;

-- ROUND(d[, unit]): the start of the period or of the next one, from the middle up (1 July,
-- the 16th, noon, half past); the day by default.
CREATE OR REPLACE FUNCTION talqo_ora.round(d timestamp, unit text) RETURNS timestamp
LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
DECLARE
    p record;
BEGIN
    IF d IS NULL OR unit IS NULL OR unit = '' THEN
        RETURN NULL;
    END IF;
    p := talqo_ora.date_period(d, unit);
    RETURN CASE WHEN d >= p.turn THEN p.next ELSE p.start END;
END
$$;

CREATE OR REPLACE FUNCTION talqo_ora.round(d timestamp) RETURNS timestamp
LANGUAGE sql STABLE PARALLEL SAFE
RETURN talqo_ora.round(d, 'DD');

-- ADD_MONTHS(d, n): the same day n months on (n truncated), the month's last day where the
-- month is shorter or d is the last day of its month; the time kept. ORA-01841 beyond year 9999.
CREATE OR REPLACE FUNCTION talqo_ora.add_months(d timestamp, n numeric) RETURNS timestamp
LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
DECLARE
    months integer := greatest(least(trunc(n), 120000), -120000);
    r timestamp;
BEGIN
    IF d IS NULL OR n IS NULL THEN
        RETURN NULL;
    END IF;
    IF (extract(year FROM d) * 12 + extract(month FROM d) - 1 + months) NOT BETWEEN 12 AND 9999 * 12 + 11 THEN
        RAISE EXCEPTION USING ERRCODE = 'O1841', MESSAGE = '(full) year must be between -4713 and +9999, and not be 0';
    END IF;
    r := d + make_interval(months => months);
    IF date_trunc('day', d) = date_trunc('month', d) + interval '1 month' - interval '1 day' THEN
        r := date_trunc('month', r) + interval '1 month' - interval '1 day' + (d - date_trunc('day', d));
    END IF;
    RETURN r;
END
$$;

-- LAST_DAY(d): the last day of d's month, at d's time.
CREATE OR REPLACE FUNCTION talqo_ora.last_day(d timestamp) RETURNS timestamp
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN date_trunc('month', d) + interval '1 month' - interval '1 day' + (d - date_trunc('day', d));

-- MONTHS_BETWEEN(a, b): whole months when the days of the month are the same or both are last
-- days; otherwise the rest in months of 31 days, the time of day included.
CREATE OR REPLACE FUNCTION talqo_ora.months_between(a timestamp, b timestamp) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE
RETURN CASE
    WHEN extract(day FROM a) = extract(day FROM b)
      OR (talqo_ora.last_day(date_trunc('day', a)) = date_trunc('day', a)
          AND talqo_ora.last_day(date_trunc('day', b)) = date_trunc('day', b))
        THEN (extract(year FROM a) - extract(year FROM b)) * 12 + extract(month FROM a) - extract(month FROM b)
    ELSE (extract(year FROM a) - extract(year FROM b)) * 12 + extract(month FROM a) - extract(month FROM b)
        + talqo_ora.div((extract(day FROM a) - extract(day FROM b)) * 86400
                        + extract(epoch FROM (a - date_trunc('day', a)) - (b - date_trunc('day', b))),
                        31 * 86400)
END;

-- NEXT_DAY(d, day): the first such weekday after d, at d's time; the day is named in the
-- session's date language, in full or by the first three letters (what follows is not read).
-- ORA-01846 for a name that is none.
CREATE OR REPLACE FUNCTION talqo_ora.next_day(d timestamp, day_name text) RETURNS timestamp
LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
DECLARE
    wanted integer; -- Sunday 0
    ahead integer;
    days text[] := talqo_ora.day_names();
BEGIN
    IF d IS NULL OR day_name IS NULL OR day_name = '' THEN
        RETURN NULL;
    END IF;
    FOR i IN 1 .. 7 LOOP
        IF starts_with(upper(btrim(day_name)), left(days[i], 3)) THEN
            wanted := i - 1;
            EXIT;
        END IF;
    END LOOP;
    IF wanted IS NULL THEN
        RAISE EXCEPTION USING ERRCODE = 'O1846', MESSAGE = 'not a valid day of the week';
    END IF;
    ahead := (wanted - extract(dow FROM d)::integer + 7) % 7;
    IF ahead = 0 THEN
        ahead := 7;
    END IF;
    RETURN d + ahead * interval '1 day';
END
$$;
