-- Numbers as Oracle's NUMBER keeps and writes them: 40 significant digits at most (39 when the
-- first pair of digits is not full), division to that precision, text without trailing zeros.

-- Scientific text of a non-zero number with the least digits ('1E+70', '-2,5E-07'), as Oracle
-- writes a number whose positional text would pass 64 characters.
CREATE OR REPLACE FUNCTION talqo_ora.number_text_scientific(n numeric) RETURNS text
LANGUAGE plpgsql STABLE STRICT PARALLEL SAFE AS $$
DECLARE
    t text := trim_scale(abs(n))::text;
    whole text := split_part(t, '.', 1);
    fraction text := split_part(t, '.', 2);
    digits text;
    e integer;
BEGIN
    IF n = 0 THEN
        RETURN '0';
    END IF;
    IF whole <> '0' THEN
        e := length(whole) - 1;
        digits := rtrim(whole || fraction, '0');
    ELSE
        digits := ltrim(fraction, '0');
        e := -(length(fraction) - length(digits) + 1);
        digits := rtrim(digits, '0');
    END IF;
    RETURN CASE WHEN n < 0 THEN '-' ELSE '' END
        || left(digits, 1)
        || CASE WHEN length(digits) > 1 THEN talqo_ora.nls_decimal() || substr(digits, 2) ELSE '' END
        || CASE WHEN e < 0 THEN 'E-' ELSE 'E+' END
        || lpad(abs(e)::text, 2, '0');
END
$$;

-- TO_CHAR(n) and every implicit number-to-text conversion: no trailing zeros, no zero before the
-- decimal character (.5, -.5), whole numbers without it, the session's decimal character;
-- scientific beyond 64 characters.
CREATE OR REPLACE FUNCTION talqo_ora.number_text(n numeric) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE
RETURN CASE
    WHEN n = 0 THEN '0'
    WHEN length(trim_scale(n)::text) - (abs(n) < 1)::integer > 64 THEN talqo_ora.number_text_scientific(n)
    ELSE translate(regexp_replace(trim_scale(n)::text, '^(-?)0\.', '\1.'), '.', talqo_ora.nls_decimal())
END;

-- The number rounded (half away from zero) to what NUMBER holds: 40 significant digits when the
-- first digit stands at an odd power of ten (.33..., 33.3...), 39 otherwise (3.33...). ORA-01426
-- above 1E+126; below 1E-130 it is zero.
CREATE OR REPLACE FUNCTION talqo_ora.to_oracle_precision_slow(n numeric) RETURNS numeric
LANGUAGE plpgsql STABLE STRICT PARALLEL SAFE AS $$
DECLARE
    t text := trim_scale(abs(n))::text;
    whole text := split_part(t, '.', 1);
    fraction text := split_part(t, '.', 2);
    e integer;
    r numeric;
BEGIN
    IF n = 0 THEN
        RETURN 0;
    END IF;
    IF whole <> '0' THEN
        e := length(whole) - 1;
    ELSE
        e := -(length(fraction) - length(ltrim(fraction, '0')) + 1);
    END IF;
    r := trim_scale(round(n, CASE WHEN e % 2 <> 0 THEN 40 ELSE 39 END - e - 1));
    IF abs(r) >= 1e126 THEN
        RAISE EXCEPTION USING ERRCODE = 'O1426', MESSAGE = 'numeric overflow';
    END IF;
    IF abs(r) < 1e-130 THEN
        RETURN 0;
    END IF;
    RETURN r;
END
$$;

-- The number as NUMBER keeps it (see to_oracle_precision_slow); numbers short enough to need
-- no rounding return at once.
CREATE OR REPLACE FUNCTION talqo_ora.to_oracle_precision(n numeric) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE
RETURN CASE WHEN length(n::text) <= 40 THEN n ELSE talqo_ora.to_oracle_precision_slow(n) END;

-- a / b as Oracle divides: the exact quotient rounded once to NUMBER's precision
-- (1/3 = .3333333333333333333333333333333333333333, 2/3 ends in 7); b = 0: ORA-01476.
CREATE OR REPLACE FUNCTION talqo_ora.div_slow(a numeric, b numeric) RETURNS numeric
LANGUAGE plpgsql STABLE STRICT PARALLEL SAFE AS $$
DECLARE
    x numeric := abs(a);
    y numeric := abs(b);
    shift integer;
    q numeric;
    digits integer;
    e integer;
    keep integer;
BEGIN
    IF b = 0 THEN
        RAISE EXCEPTION USING ERRCODE = 'O1476', MESSAGE = 'divisor is equal to zero';
    END IF;
    IF a = 0 THEN
        RETURN 0;
    END IF;
    -- At least 44 digits of the truncated quotient, enough to round at the 40th, and one more
    -- marking a remainder so that a tie is never read where there is none. x has its first digit
    -- at 10^-(scale + 1) or above, y below 10^(integer digits): no logarithms needed.
    shift := 46 + scale(x) + 1 + length(trunc(y)::text);
    x := x * ('1e' || shift)::numeric;
    q := div(x, y);
    IF x - q * y <> 0 THEN
        q := q * 10 + 1;
        shift := shift + 1;
    END IF;
    digits := length(q::text);
    e := digits - 1 - shift;
    keep := CASE WHEN e % 2 <> 0 THEN 40 ELSE 39 END;
    IF digits > keep THEN
        q := round(q, keep - digits);
    END IF;
    q := trim_scale((q::text || 'e' || (-shift))::numeric);
    IF q >= 1e126 THEN
        RAISE EXCEPTION USING ERRCODE = 'O1426', MESSAGE = 'numeric overflow';
    END IF;
    IF q < 1e-130 THEN
        RETURN 0;
    END IF;
    RETURN CASE WHEN (a < 0) <> (b < 0) THEN -q ELSE q END;
END
$$;

-- a / b (Oracle's exact division): a quotient that is exact within 16 decimals (the common case:
-- 7/2, 10/4, a whole sum over a count that divides it) is taken from PostgreSQL's own division,
-- checked by multiplying back; others go to div_slow. NULL in, NULL out; b = 0: ORA-01476.
CREATE OR REPLACE FUNCTION talqo_ora.div(a numeric, b numeric) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE
RETURN CASE
    WHEN b = 0 THEN talqo_ora.raise_error('O1476', 'divisor is equal to zero', NULL::numeric)
    WHEN length(a::text) <= 30 AND length(b::text) <= 30 AND trim_scale(round(a / b, 16)) * b = a
        THEN talqo_ora.to_oracle_precision(trim_scale(round(a / b, 16)))
    ELSE talqo_ora.div_slow(a, b)
END;

-- a * b kept to NUMBER's precision (a product of long quotients has more than 40 digits).
CREATE OR REPLACE FUNCTION talqo_ora.mul(a numeric, b numeric) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE
RETURN talqo_ora.to_oracle_precision(a * b);

-- Text read as a number, strictly as Oracle's implicit conversion and TO_NUMBER(text) read it:
-- [blanks][+|-]digits[<decimal character>digits][E[+|-]digits][blanks], at least one digit, the
-- session's decimal character; '' and NULL are NULL; anything else ORA-01722.
CREATE OR REPLACE FUNCTION talqo_ora.to_number(t text) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE
RETURN CASE
    WHEN t IS NULL OR t = '' THEN NULL
    WHEN translate(t, talqo_ora.nls_decimal() || '.', '.x')
         ~ '^\s*[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]{1,6})?\s*$'
        THEN trim_scale(btrim(translate(t, talqo_ora.nls_decimal() || '.', '.x'), E' \t\n\r\f\v')::numeric)
    ELSE talqo_ora.raise_error('O1722', 'invalid number', NULL::numeric)
END;

-- TO_NUMBER of a number is the number.
CREATE OR REPLACE FUNCTION talqo_ora.to_number(n numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN n;

-- MOD(a, b) as Oracle: a - b * TRUNC(a / b); MOD(a, 0) is a.
CREATE OR REPLACE FUNCTION talqo_ora.mod(a numeric, b numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN CASE WHEN b = 0 THEN a ELSE mod(a, b) END;

-- POWER(a, b): a negative base with a fractional exponent, or zero to a negative power, is
-- ORA-01428 (argument out of range) as on Oracle.
CREATE OR REPLACE FUNCTION talqo_ora.power(a numeric, b numeric) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE
RETURN CASE
    WHEN a < 0 AND b <> trunc(b)
        THEN talqo_ora.raise_error('O1428', format('argument ''%s'' is out of range', talqo_ora.number_text(a)), NULL::numeric)
    WHEN a = 0 AND b < 0
        THEN talqo_ora.raise_error('O1428', format('argument ''%s'' is out of range', talqo_ora.number_text(b)), NULL::numeric)
    ELSE talqo_ora.to_oracle_precision(trim_scale(power(a, b)))
END;

-- SQRT(a): a negative argument is ORA-01428.
CREATE OR REPLACE FUNCTION talqo_ora.sqrt(a numeric) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE
RETURN CASE
    WHEN a < 0
        THEN talqo_ora.raise_error('O1428', format('argument ''%s'' is out of range', talqo_ora.number_text(a)), NULL::numeric)
    ELSE talqo_ora.to_oracle_precision(trim_scale(sqrt(a)))
END;

-- AVG(x) as Oracle: the exact sum over the count, divided to NUMBER's precision; NULLs are left
-- out, no value at all gives NULL.
CREATE OR REPLACE FUNCTION talqo_ora.avg_step(state numeric[], x numeric) RETURNS numeric[]
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN CASE WHEN x IS NULL THEN state ELSE ARRAY[state[1] + x, state[2] + 1] END;

CREATE OR REPLACE FUNCTION talqo_ora.avg_inverse(state numeric[], x numeric) RETURNS numeric[]
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN CASE WHEN x IS NULL THEN state ELSE ARRAY[state[1] - x, state[2] - 1] END;

CREATE OR REPLACE FUNCTION talqo_ora.avg_combine(a numeric[], b numeric[]) RETURNS numeric[]
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN ARRAY[a[1] + b[1], a[2] + b[2]];

CREATE OR REPLACE FUNCTION talqo_ora.avg_final(state numeric[]) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE
RETURN CASE WHEN state[2] = 0 THEN NULL ELSE talqo_ora.div(state[1], state[2]) END;

DROP AGGREGATE IF EXISTS talqo_ora.avg(numeric);
CREATE AGGREGATE talqo_ora.avg(numeric) (
    SFUNC = talqo_ora.avg_step,
    STYPE = numeric[],
    INITCOND = '{0,0}',
    FINALFUNC = talqo_ora.avg_final,
    COMBINEFUNC = talqo_ora.avg_combine,
    MSFUNC = talqo_ora.avg_step,
    MINVFUNC = talqo_ora.avg_inverse,
    MSTYPE = numeric[],
    MINITCOND = '{0,0}',
    MFINALFUNC = talqo_ora.avg_final,
    PARALLEL = SAFE
);

-- TO_CHAR(n, model) for the digit models ([FM] 0, 9, group ',' or G, decimal '.' or D, $):
-- PostgreSQL's to_char writes these as Oracle does (' 01', '-01', rounded half away from zero)
-- except for a number too wide, which Oracle fills with '#' across the model's whole width (sign
-- place included, also under FM), and for G and D, which are the session's characters.
-- Other models go to PostgreSQL's to_char as they are.
CREATE OR REPLACE FUNCTION talqo_ora.to_char(n numeric, model text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE
RETURN CASE
    WHEN model IS NULL OR model = '' THEN NULL
    WHEN strpos(to_char(n, model), '#') > 0 AND upper(model) ~ '^(FM)?[09,.GD$]+$'
        THEN repeat('#', length(regexp_replace(upper(model), '^FM', '')) + 1)
    WHEN upper(model) ~ '[GD]' AND model !~ '[.,]'
        THEN translate(to_char(n, model), '.,', talqo_ora.nls_decimal() || talqo_ora.nls_group())
    ELSE to_char(n, model)
END;

-- TO_CHAR(n): the number as Oracle writes it (number_text).
CREATE OR REPLACE FUNCTION talqo_ora.to_char(n numeric) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE
RETURN talqo_ora.number_text(n);
